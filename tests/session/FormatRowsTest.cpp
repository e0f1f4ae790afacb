// The list rows that start-up builds from the catalogue and pz.ini.
#include <gtest/gtest.h>

#include "catalogue/BuiltinTexts.h"
#include "session/FormatRows.h"

using namespace brellin;

// The user's formats are appended after the 52 built-in rows and grouped as video, audio, flash,
// DirectShow, playlist, whatever order the settings list them in. Within one key the order of the
// items is kept.
TEST(FormatRows, BuiltinRowsThenUserFormatsInTheOrderOfTheirKeys)
{
    const Catalogue catalogue = BuildCatalogue(BuiltinTextSource());
    CMConfig config;
    // Keys in another order than the list's; a duplicate of a built-in extension stays a row.
    config.LoadBytes("assos_playlist=wpl=list\nassos_dshow=dsx=ds\nassos_flash=spl=splash\n"
                     "assos_audio=ape=monkey\nassos_video=mkv2=my video,avi=second avi\n");
    const FormatRows rows = BuildFormatRows(catalogue, config);
    ASSERT_EQ(rows.rows.size(), 58u);
    // avi stands here as a built-in row and again at 53 as the user's.
    EXPECT_EQ(rows.rows[3].extension, L"avi");
    // These rows pin the edges between groups: 31 is still video, 32 already audio, and 51 is the
    // last built-in row.
    EXPECT_TRUE(rows.rows[51].builtin);
    EXPECT_EQ(rows.rows[51].typeIndex, kFormatFlash);
    EXPECT_EQ(rows.rows[48].typeIndex, kFormatPlaylist);
    EXPECT_EQ(rows.rows[32].typeIndex, kFormatAudio);
    EXPECT_EQ(rows.rows[31].typeIndex, kFormatVideo);
    const struct {
        const wchar_t* extension;
        const wchar_t* description;
        FormatType type;
    } user[] = {
        {L"mkv2", L"my video", kFormatVideo}, {L"avi", L"second avi", kFormatVideo}, {L"ape", L"monkey", kFormatAudio},
        {L"spl", L"splash", kFormatFlash},    {L"dsx", L"ds", kFormatDirectShow},   {L"wpl", L"list", kFormatPlaylist},
    };
    for (size_t i = 0; i < std::size(user); ++i) {
        // 52 built-in rows come first, so user[0] is row 52 and user[5] is row 57, the last of the
        // 58.
        const FormatRow& row = rows.rows[52 + i];
        EXPECT_EQ(row.extension, user[i].extension);
        EXPECT_EQ(row.description, user[i].description);
        EXPECT_EQ(row.typeIndex, user[i].type);
        EXPECT_EQ(row.type, catalogue.m_typeNames[static_cast<size_t>(user[i].type)]);
        EXPECT_FALSE(row.builtin);
    }
    // A user row plans as the page's walk plans its cells: DirectShow goes to the special registration.
    const RowPlan plan = PlanFormatRow(catalogue, rows, 56, true);
    // Row 56 is 52 + 4, the dsx entry; the true passed in comes back as ticked.
    EXPECT_EQ(plan.kind, FormatKind::DirectShow);
    EXPECT_EQ(plan.extension, L"dsx");
    EXPECT_TRUE(plan.ticked);
}

TEST(FormatRows, MenuSwitchesAsStartUpReadsThem)
{
    const Catalogue catalogue = BuildCatalogue(BuiltinTextSource());
    // Without keys the open entry is on and the play entry off. The last case shows how values are
    // read: "true" counts as off, "2" as on.
    const struct {
        const char* ini;
        int open;
        int play;
    } cases[] = {
        {"", 1, 0},
        {"assos_rightmenu=no\nassos_rightmenu2=yes\n", 0, 1},
        {"assos_rightmenu=1\nassos_rightmenu2=0\n", 1, 0},
        {"assos_rightmenu=true\nassos_rightmenu2=2\n", 0, 1},
    };
    for (const auto& c : cases) {
        CMConfig config;
        config.LoadBytes(c.ini);
        const FormatRows rows = BuildFormatRows(catalogue, config);
        EXPECT_EQ(rows.rightMenuOpen, c.open) << c.ini;
        EXPECT_EQ(rows.rightMenuPlay, c.play) << c.ini;
        // No format keys were given, so just the built-in rows remain.
        EXPECT_EQ(rows.rows.size(), 52u);
    }
}
