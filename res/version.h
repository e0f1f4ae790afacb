// Version of the program and of its language libraries.
#pragma once

#define BRELLIN_VERSION 1,0,0,0
#define BRELLIN_VERSION_TEXT "1.0.0.0"
#define BRELLIN_COMPANY "tavrin"
#define BRELLIN_PRODUCT "tavrin MPlayer file association"
#define BRELLIN_COPYRIGHT "The tavrin authors"
