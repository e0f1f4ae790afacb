/*
 * Checks the resources built into this test program, two language libraries and brellinc.exe
 * against the C++ text tables, fixed expected strings and the version macros. The text tests wrap
 * a module handle in a ResourceTextSource and either load single ids or pass the source to
 * BuildCatalogue. The icon and manifest tests read the raw resource bytes, and the version test
 * queries each file on disk by its path. No test changes state that another reads, so they run in
 * any order, but the other binaries must lie in this program's folder.
 */
#include <windows.h>

#include <gtest/gtest.h>
#include <shellapi.h>

#include <map>
#include <string>
#include <vector>

#include "base/Strings.h"
#include "catalogue/BuiltinTexts.h"
#include "catalogue/Catalogue.h"
#include "cli/CliTexts.h"
#include "res/resource.h"
#include "res/version.h"
#include "win/Handles.h"
#include "win/ResourceTexts.h"

using namespace brellin;
using win::ResourceTextSource;

namespace {

std::wstring ProgramPath()
{
    wchar_t buf[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, buf, MAX_PATH);
    return buf;
}

// The language libraries are copied beside the test program, as they lie
// beside brellin.exe.
std::wstring BesideProgram(const wchar_t* name)
{
    std::wstring path = ProgramPath();
    // The + 1 keeps the backslash: "C:\t\a.exe" gives "C:\t\" plus the name. Without a backslash,
    // npos + 1 wraps to 0 and the bare name is left.
    return path.substr(0, path.rfind(L'\\') + 1) + name;
}

HMODULE Program()
{
    // A null name gives the handle of the running program without adding a reference, so callers
    // must not free it.
    return GetModuleHandleW(nullptr);
}

// Collects the string table's blocks (each holds ids 16 * (block - 1) on).
BOOL CALLBACK AddBlock(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR blocks)
{
    // Only an integer name may be cast to a block number; any other name is a pointer to text.
    if (IS_INTRESOURCE(name))
        reinterpret_cast<std::vector<unsigned>*>(blocks)->push_back(
            static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(name)));
    // FALSE would end the enumeration after the first block.
    return TRUE;
}

} // namespace

TEST(StringTable, ProgramResourcesHoldTheBuiltinTexts)
{
    const ResourceTextSource resources(Program());
    for (const BuiltinText& t : BuiltinTextTable())
        EXPECT_EQ(resources.Load(t.id), t.text) << t.id;
    // Both tables are checked against the one string table of the program, so their ids share a
    // single number space.
    for (const BuiltinText& t : CliBuiltinTextTable())
        EXPECT_EQ(resources.Load(t.id), t.text) << t.id;
}

// The other way round: the string table holds no text that the tables lack or
// word otherwise, so the .rc file and the C++ tables cannot drift apart.
TEST(StringTable, EveryTextOfTheProgramIsABuiltinText)
{
    constexpr unsigned kLongTextId = 40000; // this test program's own, from LongText.rc
    std::map<unsigned, std::wstring> builtin;
    // Keyed by id, an entry found in two tables counts once, with the later table's text, which
    // matters for the count compared at the end.
    for (const BuiltinText& t : BuiltinTextTable())
        builtin[t.id] = t.text;
    for (const BuiltinText& t : CliBuiltinTextTable())
        builtin[t.id] = t.text;
    for (const BuiltinText& t : HandOffBuiltinTextTable())
        builtin[t.id] = t.text;
    std::vector<unsigned> blocks;
    EnumResourceNamesW(Program(), RT_STRING, AddBlock, reinterpret_cast<LONG_PTR>(&blocks));
    ASSERT_FALSE(blocks.empty());
    const ResourceTextSource resources(Program());
    size_t texts = 0;
    for (const unsigned block : blocks) {
        // Block 1 covers ids 0 to 15, and id 35083 lies in block 2193, which covers 35072 to
        // 35087.
        for (unsigned id = (block - 1) * 16; id < block * 16; ++id) {
            const std::wstring text = resources.Load(id);
            // A block always has 16 slots and an unused one loads as empty, so empty means there
            // is no text to compare.
            if (text.empty() || id == kLongTextId)
                continue;
            ++texts;
            const auto it = builtin.find(id);
            ASSERT_NE(it, builtin.end()) << "text " << id << " is in the .rc file only";
            EXPECT_EQ(text, it->second) << id;
        }
    }
    // The loop showed that each text found is in the tables. Equal counts add the reverse: no
    // table entry is absent from the resources or empty there.
    EXPECT_EQ(texts, builtin.size());
}

TEST(StringTable, CatalogueFromResourcesEqualsTheBuiltinOne)
{
    // Both catalogues go through the same BuildCatalogue, so a difference can only come from the
    // texts the two sources give.
    const Catalogue fromResources = BuildCatalogue(ResourceTextSource(Program()));
    const Catalogue builtin = BuildCatalogue(BuiltinTextSource());
    EXPECT_EQ(fromResources.m_formats.Descriptions, builtin.m_formats.Descriptions);
    EXPECT_EQ(fromResources.m_typeNames, builtin.m_typeNames);
}

TEST(StringTable, MissingIdIsEmptyAndLongTextIsWhole)
{
    const ResourceTextSource resources(Program());
    EXPECT_EQ(resources.Load(35084), L""); // same block as 35083
    EXPECT_EQ(resources.Load(35000), L"");
    EXPECT_EQ(resources.Load(34999), L"");
    std::wstring expected;
    for (int i = 0; i < 100; ++i)
        expected += L"0123456789";
    EXPECT_EQ(resources.Load(40000), expected); // from LongText.rc, 1000 characters
}

// What one language library must give, written out here because the builtin tables hold one
// wording only.
struct LanguageLibrary {
    const wchar_t* file;
    const wchar_t* title;
    const wchar_t* row0Description;
    // Compared with a text put together from two catalogue texts around the player's name, so it
    // checks the word order as well.
    const wchar_t* openVerb;
    const wchar_t* usageStart; // of brellinc's help
};

const LanguageLibrary kLibraries[] = {
    {L"tavrin2.en.dll", L"File Association", L"3GP Mobile Video File", L"Use mplayer to open", L"Usage: brellinc "},
    {L"tavrin2.tc.dll", L"文件關聯", L"3GP 行動視頻檔案", L"使用 mplayer 開啟", L"用法: brellinc "},
};

TEST(LanguageLibraries, LoadAsDataAndAsLibraryWithEveryText)
{
    for (const LanguageLibrary& lib : kLibraries) {
        SCOPED_TRACE(ToUtf8(lib.file));
        const std::wstring path = BesideProgram(lib.file);
        // Mapped as data, the library runs no code and needs none of its imports. The handle must
        // stay open while texts reads from it.
        win::UniqueModule data(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
        ASSERT_TRUE(data) << GetLastError();
        const ResourceTextSource texts(data.get());
        // Only presence can be asked for here, since the wording differs by language.
        for (const BuiltinText& t : BuiltinTextTable())
            EXPECT_NE(texts.Load(t.id), L"") << t.id;
        for (const BuiltinText& t : CliBuiltinTextTable())
            EXPECT_NE(texts.Load(t.id), L"") << t.id;
        EXPECT_TRUE(texts.Load(kCliUsage).starts_with(lib.usageStart));

        // A normal load, unlike the data mapping, needs a library of this process's own
        // architecture, so it catches one built for another.
        win::UniqueModule library(LoadLibraryW(path.c_str()));
        ASSERT_TRUE(library) << GetLastError();
        EXPECT_EQ(ResourceTextSource(library.get()).Load(kTextTitle), lib.title);
    }
}

TEST(LanguageLibraries, CatalogueInTheLibrarysLanguage)
{
    for (const LanguageLibrary& lib : kLibraries) {
        SCOPED_TRACE(ToUtf8(lib.file));
        win::UniqueModule data(LoadLibraryExW(BesideProgram(lib.file).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
        ASSERT_TRUE(data);
        const Catalogue c = BuildCatalogue(ResourceTextSource(data.get()));
        EXPECT_EQ(c.m_texts.m_textTitle, lib.title);
        EXPECT_EQ(c.m_formats.Descriptions[0], lib.row0Description);
        // For English, m_textUse must be "Use" and m_textOpen "to open"; the blanks around the
        // name come from here, not from the texts.
        EXPECT_EQ(c.m_texts.m_textUse + L" mplayer " + c.m_texts.m_textOpen, lib.openVerb);
        EXPECT_EQ(c.m_formats.Types[0], c.m_typeNames[0]);
        // The five type names tell the types apart.
        for (size_t i = 0; i < c.m_typeNames.size(); ++i)
            for (size_t k = i + 1; k < c.m_typeNames.size(); ++k)
                EXPECT_NE(c.m_typeNames[i], c.m_typeNames[k]);
    }
}

TEST(Icons, ThreeGroupsInIdOrderEachWith48_32_16)
{
    // Index -1 with no arrays extracts nothing and returns the number of icon groups in the file.
    EXPECT_EQ(ExtractIconExW(ProgramPath().c_str(), -1, nullptr, nullptr, 0), 3u);
    for (int id : {IDI_BRELLIN, IDI_FLASH_PLAYER, IDI_MEDIA_PLAYER}) {
        SCOPED_TRACE(id);
        HRSRC found = FindResourceW(Program(), MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
        ASSERT_NE(found, nullptr);
        const auto* dir = static_cast<const BYTE*>(LockResource(LoadResource(Program(), found)));
        // The group header is three WORDs with the count last, at byte 4. The 14-byte entries
        // follow at byte 6, so the third entry's width is at 6 + 28 = 34.
        const WORD count = *reinterpret_cast<const WORD*>(dir + 4);
        std::vector<int> widths;
        for (WORD i = 0; i < count; ++i)
            widths.push_back(dir[6 + 14 * i]); // GRPICONDIRENTRY.bWidth
        // The vectors compare element by element, so the order of the sizes in the group counts
        // too.
        EXPECT_EQ(widths, (std::vector<int>{48, 32, 16}));
    }
    // Index 1 and 2 are what the Flash and DirectShow registrations name.
    for (int index : {1, 2}) {
        HICON large = nullptr;
        EXPECT_EQ(ExtractIconExW(ProgramPath().c_str(), index, &large, nullptr, 1), 1u);
        // An extracted icon belongs to the caller, so the owner takes it at once.
        win::UniqueIcon owner(large);
        EXPECT_TRUE(owner);
    }
}

TEST(ManifestAndVersion, CommonControls6AndVersionInEveryBinary)
{
    HRSRC found = FindResourceW(Program(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)); // RT_MANIFEST
    ASSERT_NE(found, nullptr);
    // Resource data has no terminating null, so the string's length has to come from
    // SizeofResource.
    const std::string manifest(static_cast<const char*>(LockResource(LoadResource(Program(), found))),
                               SizeofResource(Program(), found));
    EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos);
    EXPECT_NE(manifest.find("asInvoker"), std::string::npos);

    struct Binary {
        std::wstring path;
        DWORD type;
    };
    // res/version.h is the one version of everything shipped, brellinc.exe too.
    const WORD version[] = {BRELLIN_VERSION};
    // The file type is checked per binary, as programs and libraries declare different ones.
    for (const Binary& b : {Binary{ProgramPath(), VFT_APP}, Binary{BesideProgram(L"brellinc.exe"), VFT_APP},
                            Binary{BesideProgram(L"tavrin2.en.dll"), VFT_DLL},
                            Binary{BesideProgram(L"tavrin2.tc.dll"), VFT_DLL}}) {
        SCOPED_TRACE(ToUtf8(b.path));
        const DWORD size = GetFileVersionInfoSizeW(b.path.c_str(), nullptr);
        // Zero means that the file is absent or has no version resource; the trace names which
        // file it was.
        ASSERT_GT(size, 0u);
        std::vector<BYTE> info(size);
        ASSERT_TRUE(GetFileVersionInfoW(b.path.c_str(), 0, size, info.data()));
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        // VerQueryValueW returns a pointer into info, so the buffer must outlive fixed and text.
        ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
        EXPECT_EQ(fixed->dwFileType, b.type);
        // Each DWORD packs two numbers, the first in the high word: 1 and 2 would give 0x00010002.
        EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(version[0] << 16 | version[1]));
        EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(version[2] << 16 | version[3]));
        wchar_t* text = nullptr;
        // The text is stored apart from the numbers above and could differ from them, so it is
        // compared separately.
        ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\040904b0\\FileVersion",
                                   reinterpret_cast<void**>(&text), &length));
        EXPECT_EQ(std::wstring(text), FromUtf8(BRELLIN_VERSION_TEXT));
    }
}
