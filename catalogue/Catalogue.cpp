/*
 * Builds the page's starting data from a text source, so the same rows appear in whichever
 * language the source supplies. BuildCatalogue loads the page texts, then appends three constant
 * row tables and notes the table size after each as a group boundary. The texts have to come
 * first, because every row takes its type name from them. The report's texts are left empty until
 * LoadReportTexts fills them.
 */
#include "catalogue/Catalogue.h"

namespace brellin {

namespace {

// A built-in format before localization. Its description is the prefix followed directly by the
// category text, so any blank between them must be part of the prefix.
struct BuiltinRow {
    const wchar_t* extension;
    const wchar_t* prefix; // kept exactly, trailing blank or not
    unsigned categoryText;
    FormatType type;
    const wchar_t* iconCode;
};

// Rows 0 to 31. A row's place here is its place in the catalogue, by which the Associate walk
// finds its format, so moving a row moves it there too. "avs" has no prefix and shows its category
// text alone.
const BuiltinRow kVideoRows[] = {
    {L"3gp", L"3GP ", kCategoryMobileVideo, kFormatVideo, L"13"},
    {L"3gp2", L"3GP ", kCategoryMobileVideo, kFormatVideo, L"13"},
    {L"asf", L"Advanced Streaming ", kTypeVideo, kFormatVideo, L"16"},
    {L"avi", L"AVI ", kCategoryVideoClip, kFormatVideo, L"1"},
    {L"avs", L"", kCategoryAviSynth, kFormatVideo, L"35"},
    {L"dat", L"VCD ", kCategoryMovie, kFormatVideo, L"5"},
    {L"divx", L"DIVX ", kTypeVideo, kFormatVideo, L"35"},
    {L"evo", L"EVOB ", kCategoryMovie, kFormatVideo, L"35"},
    {L"flv", L"Flash ", kTypeVideo, kFormatVideo, L"2"},
    {L"m1v", L"MPEG-1 ", kCategoryMovie, kFormatVideo, L"7"},
    {L"m2v", L"MPEG-2 ", kCategoryMovie, kFormatVideo, L"7"},
    {L"m4b", L"MPEG-4 ", kCategoryMovie, kFormatVideo, L"6"},
    {L"m4p", L"MPEG-4 ", kCategoryMovie, kFormatVideo, L"6"},
    {L"m4v", L"MPEG-4 ", kCategoryMovie, kFormatVideo, L"6"},
    {L"mkv", L"Matroska ", kTypeVideo, kFormatVideo, L"3"},
    {L"mov", L"QuickTime ", kCategoryMovie, kFormatVideo, L"12"},
    {L"mp4", L"MPEG-4 ", kCategoryMovie, kFormatVideo, L"6"},
    {L"mpeg", L"MPEG ", kCategoryMovie, kFormatVideo, L"7"},
    {L"mpg", L"MPEG ", kCategoryMovie, kFormatVideo, L"8"},
    {L"ogm", L"Ogg ", kTypeVideo, kFormatVideo, L"4"},
    {L"pmp", L"PMP ", kCategoryMovie, kFormatVideo, L"38"},
    {L"pss", L"MPEG-1 ", kCategoryMovie, kFormatVideo, L"7"},
    {L"pva", L"MPEG-1 ", kCategoryMovie, kFormatVideo, L"7"},
    {L"tpr", L"MPEG-1 ", kCategoryMovie, kFormatVideo, L"7"},
    {L"qt", L"QuickTime ", kCategoryMovie, kFormatVideo, L"12"},
    {L"rm", L"RealMedia ", kTypeVideo, kFormatVideo, L"14"},
    {L"rmvb", L"RealMedia VBR ", kTypeVideo, kFormatVideo, L"15"},
    {L"tp", L"MPEG-2 ", kCategoryMovie, kFormatVideo, L"10"},
    {L"ts", L"MPEG-2 ", kCategoryMovie, kFormatVideo, L"9"},
    {L"vob", L"DVD ", kCategoryMovie, kFormatVideo, L"11"},
    {L"vp6", L"VP6/VP7 ", kTypeVideo, kFormatVideo, L"35"},
    {L"wmv", L"Windows Media ", kTypeVideo, kFormatVideo, L"17"},
};

// Rows 32 to 47. The prefixes of "aiff" and "dts" end without a blank, so the category text
// follows them immediately.
const BuiltinRow kAudioRows[] = {
    {L"aac", L"Advanced Audio Coding ", kTypeAudio, kFormatAudio, L"18"},
    {L"ac3", L"Dolby AC3 ", kTypeAudio, kFormatAudio, L"19"},
    {L"aiff", L"AIFF Mac", kTypeAudio, kFormatAudio, L"36"},
    {L"amr", L"AMR ", kCategoryMobileAudio, kFormatAudio, L"20"},
    {L"dts", L"DTS DVD", kTypeAudio, kFormatAudio, L"21"},
    {L"flac", L"FLAC ", kCategoryLosslessAudio, kFormatAudio, L"22"},
    {L"m4a", L"MPEG-4 ", kTypeAudio, kFormatAudio, L"23"},
    {L"mp2", L"MPEG ", kTypeAudio, kFormatAudio, L"36"},
    {L"mp3", L"MPEG Layer-3 ", kTypeAudio, kFormatAudio, L"24"},
    {L"mpa", L"MPEG ", kTypeAudio, kFormatAudio, L"25"},
    {L"mpc", L"MusePack ", kTypeAudio, kFormatAudio, L"26"},
    {L"mka", L"Matroska ", kTypeAudio, kFormatAudio, L"27"},
    {L"ogg", L"Ogg ", kTypeAudio, kFormatAudio, L"28"},
    {L"ra", L"RealMedia ", kTypeAudio, kFormatAudio, L"29"},
    {L"wav", L"WAVE ", kTypeAudio, kFormatAudio, L"30"},
    {L"wma", L"Windows Media ", kTypeAudio, kFormatAudio, L"31"},
};

// Rows 48 to 51. Playlists and Flash share this last group with no boundary between them; only the
// row's type tells them apart.
const BuiltinRow kPlaylistAndFlashRows[] = {
    {L"m3u", L"M3U ", kCategoryPlaylist, kFormatPlaylist, L"32"},
    {L"m3u8", L"M3U8 ", kCategoryPlaylist, kFormatPlaylist, L"33"},
    {L"pls", L"PLS ", kCategoryPlaylist, kFormatPlaylist, L"34"},
    {L"swf", L"Flash ", kCategoryAnimation, kFormatFlash, L"0"},
};

// In the order of the page's constructor.
PageTexts LoadPageTexts(const TextSource& source)
{
    // The m_textReport fields are not set here and stay empty; LoadReportTexts loads them.
    PageTexts t;
    t.m_textTitle = source.Load(kTextTitle);
    t.m_textUse = source.Load(kTextUse);
    t.m_textNeedPlayer = source.Load(kTextNeedPlayer);
    t.m_textAddPrompt = source.Load(kTextAddPrompt);
    t.m_textCannotDelete = source.Load(kTextCannotDelete);
    t.m_textOpen = source.Load(kTextOpen);
    t.m_textPlay = source.Load(kTextPlay);
    t.m_textCaption = source.Load(kTextCaption);
    t.m_typePlaylist = source.Load(kTypePlaylist);
    t.m_typeFlash = source.Load(kTypeFlash);
    t.m_typeDirectShow = source.Load(kTypeDirectShow);
    t.m_typeVideo = source.Load(kTypeVideo);
    t.m_typeAudio = source.Load(kTypeAudio);
    t.m_textColAssociate = source.Load(kTextColAssociate);
    t.m_textColExtension = source.Load(kTextColExtension);
    t.m_textColDescription = source.Load(kTextColDescription);
    t.m_textColType = source.Load(kTextColType);
    t.m_textAppDescription = source.Load(kTextAppDescription);
    t.m_textDefaultApps = source.Load(kTextDefaultApps);
    t.m_textOpensWith = source.Load(kTextOpensWith);
    t.m_textOpensWithNothing = source.Load(kTextOpensWithNothing);
    t.m_textUserChoiceWins = source.Load(kTextUserChoiceWins);
    t.m_textDefaultAppsUnavailable = source.Load(kTextDefaultAppsUnavailable);
    return t;
}

// Taking the array by reference lets N follow from the table, so a row can be added without a
// count to update. c.m_texts must already be loaded, or the type names would be empty. The
// category text is loaded once per row, even where rows share an id.
template <size_t N>
void AppendRows(Catalogue& c, const TextSource& source, const BuiltinRow (&rows)[N])
{
    for (const BuiltinRow& row : rows)
        c.m_formats.AddFormat(row.extension, row.prefix + source.Load(row.categoryText), row.type,
                              NameOfFormatType(row.type, c.m_texts), row.iconCode);
}

} // namespace

Catalogue BuildCatalogue(const TextSource& source)
{
    Catalogue c;
    c.m_texts = LoadPageTexts(source);
    AppendRows(c, source, kVideoRows);
    // Each boundary is the size after its group, which is the index of the next group's first row:
    // 32 here, then 48, and 52 for the whole table. They follow the tables by themselves when rows
    // are added.
    c.m_videoEnd = c.m_formats.size();
    AppendRows(c, source, kAudioRows);
    c.m_audioEnd = c.m_formats.size();
    AppendRows(c, source, kPlaylistAndFlashRows);
    c.m_builtinCount = c.m_formats.size();
    // The order must be that of the FormatType values, since the value serves as the index:
    // kFormatPlaylist is 2 and its name goes third. kFormatOther, 5, has no entry, so it must not
    // be used as an index.
    for (const FormatType type : {kFormatVideo, kFormatAudio, kFormatPlaylist, kFormatFlash, kFormatDirectShow})
        c.m_typeNames.push_back(NameOfFormatType(type, c.m_texts));
    return c;
}

// Writes only the six report fields; the texts already loaded into the same object stay as they
// are.
void LoadReportTexts(const TextSource& source, PageTexts& texts)
{
    texts.m_textReportFailed = source.Load(kTextReportFailed);
    texts.m_textReportMore = source.Load(kTextReportMore);
    texts.m_textReportMachineWide = source.Load(kTextReportMachineWide);
    texts.m_textReportPassedOver = source.Load(kTextReportPassedOver);
    texts.m_textReportNameTaken = source.Load(kTextReportNameTaken);
    texts.m_textReportApplicationFailed = source.Load(kTextReportApplicationFailed);
}

} // namespace brellin
