/*
 * Builds the sample files as raw byte strings. Short ones are literals in the table at the end,
 * while those that depend on encoding, repetition or size come from the helper functions. The
 * helpers take their sizes from the constants in SettingsCorpus.h, from which the tests work out
 * the counts and lengths they expect. Every call to SettingsSamples builds the whole set anew, the
 * ten-megabyte line included, so callers should keep the result.
 */
#include "SettingsCorpus.h"

namespace brellin::test {
namespace {

// A distribution's pz.ini as it ships, with Chinese comments in GBK
// ("视频" CA D3 C6 B5, "关联" B9 D8 C1 AA) and Windows line ends.
const char kShipped[] =
    "[Option]\r\n"
    "Language=0\r\n"
    "# \xB9\xD8\xC1\xAA \xCA\xD3\xC6\xB5\r\n"
    "[Status]\r\n"
    "Volume=80\r\n"
    "[Setting]\r\n"
    "vo=direct3d\r\n"
    "ao=dsound   # \xCA\xD3\xC6\xB5\r\n"
    "[GUI]\r\n"
    "skin=default\r\n"
    "[OSD]\r\n"
    "osdlevel=1\r\n"
    "[SysInfo]\r\n"
    "cpu=4\r\n"
    "[Theme]\r\n"
    "name=\xD6\xD0\xCE\xC4\r\n"
    "[Tavrin]\r\n"
    "assos_rightmenu=yes\r\n"
    "assos_rightmenu2=no\r\n"
    "assos_video=MKV2=Matroska Video,xyz=\xCA\xD3\xC6\xB5\r\n"
    "assos_audio=a=b,,c=d\r\n"
    "assos_flash=fla=Flash\r\n"
    "assos_dshow=dsf=DirectShow\r\n"
    "assos_playlist==x,q=y\r\n";

// Right for ASCII input only, where the high byte of each unit is zero. The two bytes in front are
// the little-endian byte order mark.
std::string Utf16Le(const std::string& ascii)
{
    std::string out = "\xFF\xFE";
    for (const char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

std::string DuplicateKeys()
{
    std::string out = "[Tavrin]\n";
    for (int i = 0; i < kDuplicateKeyLines; ++i)
        out += (i % 2 ? "Assos_Video = v" : "assos_video=v") + std::to_string(i) + (i % 3 ? "\n" : "\r\n");
    return out;
}

// Distinct keys, so that any index over them has to grow many times; every
// third one again later with another value.
std::string ManyKeys()
{
    std::string out;
    for (int i = 0; i < kDistinctKeys; ++i)
        out += "Key" + std::to_string(i) + "=v" + std::to_string(i) + "\n";
    // key3 therefore ends as "w", while key4 keeps "v4".
    for (int i = 0; i < kDistinctKeys; i += 3)
        out += "key" + std::to_string(i) + " = w\n";
    return out;
}

std::string LongLine()
{
    std::string out = "assos_video=";
    out.reserve(kLongLineBytes + 64);
    while (out.size() < kLongLineBytes)
        out += "mkv=Matroska,";
    // Each repeat adds 13 bytes and can overshoot, so the line is cut to the exact length the
    // tests calculate with.
    out.resize(kLongLineBytes);
    return out + "\r\nlast=one\n";
}

std::string AllBytes()
{
    std::string out = "k=";
    // An int, since an unsigned char could never reach 256. Byte 10 is itself a line end, so the
    // value of k stops there and the remaining bytes start a new line.
    for (int b = 0; b < 256; ++b)
        out += static_cast<char>(b);
    return out + "\nafter=all\n";
}

} // namespace

std::vector<SettingsSample> SettingsSamples()
{
    using namespace std::string_literals;
    // nul-bytes.ini needs its s suffix: a plain literal would be cut at the first NUL when turned
    // into a string.
    return {
        {"shipped.ini", kShipped},
        {"empty.ini", ""},
        {"utf8-bom.ini", "\xEF\xBB\xBF" "assos_video=avi\r\nassos_audio=mp3\r\n"},
        {"gbk.ini", "\xCA\xD3\xC6\xB5=\xB9\xD8\xC1\xAA\n\xB9\xD8\xC1\xAA = \xCA\xD3\xC6\xB5 # \xD6\xD0\n"
                    "k=\x81\n\x81=v\n\xFE\xFE=\xFE\n"},
        {"utf16.ini", Utf16Le("[Tavrin]\r\nassos_video=avi,mkv\r\nassos_rightmenu=no\r\n")},
        {"no-final-newline.ini", "a=1\nassos_video=mkv2=x"},
        {"final-cr.ini", "a=1\r\nb=2\r"},
        {"only-cr.ini", "a=1\rb=2\rc=3"},
        {"nul-bytes.ini", "a\0b=c\0d\n\0=x\nk=\0\n\0\0\0\nassos_video=avi\0,mkv\n"s},
        {"only-comments.ini", "# a=b\n   #c=d\r\n#\n##=\n"},
        {"blanks.ini", "   \n \t \n=\n = \nk= \n k = # \n\t=\t\n"},
        {"sections.ini", "[a=b]\n[option]\nlanguage=1\n[gui]\nLANGUAGE=2\n"},
        {"all-bytes.ini", AllBytes()},
        {"duplicate-keys.ini", DuplicateKeys()},
        {"many-keys.ini", ManyKeys()},
        {"long-line.ini", LongLine()},
    };
}

} // namespace brellin::test
