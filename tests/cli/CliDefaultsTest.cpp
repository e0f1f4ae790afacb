// brellinc export-defaults: the default-associations file of Dism, Group
// Policy and MDM, read back with a strict XML reader, against the selection
// and against what associate then registers; and the reader itself.
#include <gtest/gtest.h>

#include <set>

#include "CliFixture.h"
#include "XmlReader.h"
#include "assoc/CReg.h"
#include "assoc/ForwardingStore.h"
#include "base/Strings.h"
#include "catalogue/Catalogue.h"
#include "cli/DefaultAssociations.h"
#include "session/Probe.h"

using namespace brellin;
using namespace brellin::test;

namespace {

// One Association element after the reader has undone the escapes. The identifier keeps its
// leading dot, as in ".avi"; the ProgId has "mplayer." in its place.
struct Association {
    std::wstring identifier;
    std::wstring progId;
    std::wstring application;
};

// The file as Windows reads it: root DefaultAssociations holding only
// Association elements with exactly the three attributes.
::testing::AssertionResult ReadDefaults(const std::string& bytes, std::vector<Association>* out)
{
    XmlDocument doc;
    std::string error;
    if (!ReadXml(bytes, &doc, &error))
        return ::testing::AssertionFailure() << "not well-formed: " << error << "\n" << bytes;
    // Checked separately because ReadXml itself accepts a byte-order mark, as the XmlReader test
    // at the end shows. The exported file must not have one.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return ::testing::AssertionFailure() << "byte-order mark";
    if (doc.version != L"1.0" || doc.encoding != L"UTF-8")
        return ::testing::AssertionFailure() << "declaration " << ToUtf8(doc.version) << " " << ToUtf8(doc.encoding);
    if (doc.root.name != L"DefaultAssociations" || !doc.root.attributes.empty())
        return ::testing::AssertionFailure() << "root " << ToUtf8(doc.root.name);
    // Only the spaces and line feeds of indentation may stand between the elements; even a tab or
    // a carriage return here fails the check.
    if (doc.root.text.find_first_not_of(L" \n") != std::wstring::npos)
        return ::testing::AssertionFailure() << "text in the root: " << ToUtf8(doc.root.text);
    // Lets a caller pass the same vector again. A failure above this line leaves the earlier
    // contents in place, so the result has to be checked before the vector is used.
    out->clear();
    for (const XmlElement& e : doc.root.children) {
        // ReadXml refuses a repeated attribute, so three attributes that all have known names must
        // be one of each. That is why the loop below needs no check for a missing one.
        if (e.name != L"Association" || !e.children.empty() || !e.text.empty() || e.attributes.size() != 3)
            return ::testing::AssertionFailure() << "element " << ToUtf8(e.name);
        Association a;
        for (const auto& [name, value] : e.attributes) {
            if (name == L"Identifier")
                a.identifier = value;
            else if (name == L"ProgId")
                a.progId = value;
            else if (name == L"ApplicationName")
                a.application = value;
            else
                return ::testing::AssertionFailure() << "attribute " << ToUtf8(name);
        }
        out->push_back(a);
    }
    return ::testing::AssertionSuccess();
}

// User formats: dotted, repeating a built-in one, with characters XML must
// escape, and two whose names cannot be registered.
const char kSettings[] = "assos_video=.foo=dotted clip,avi=second avi,toolongx=too long\n"
                         "assos_audio=r&b=rhythm,o'k=okay\n"
                         "assos_playlist=a/b=slash\n"
                         "assos_flash=spl=future splash\n";

class CliDefaults : public CliTest {
protected:
    CliDefaults() { settings = kSettings; }

    // The built-in extensions of one type, in catalogue order.
    std::vector<std::wstring> Builtin(FormatType type) const
    {
        // Extensions and FormatTypes are parallel lists: the type at index i belongs to the
        // extension at index i.
        const Catalogue catalogue = BuildCatalogue(texts);
        std::vector<std::wstring> out;
        for (size_t i = 0; i < catalogue.m_formats.Extensions.size(); ++i)
            if (catalogue.m_formats.FormatTypes[i] == type)
                out.push_back(catalogue.m_formats.Extensions[i]);
        return out;
    }
    // Runs the command and returns the parsed file. The checks inside are EXPECTs, so after a
    // failure the caller still goes on, with an empty or partial list.
    std::vector<Association> Exported(const std::vector<std::wstring>& selection)
    {
        std::vector<std::wstring> args = {L"export-defaults", L"C:\\deploy\\defaults.xml"};
        args.insert(args.end(), selection.begin(), selection.end());
        // Drops files of earlier runs, so an old defaults.xml cannot pass for the new one. If the
        // command writes nothing, the lookup below yields an empty string, which the reader
        // refuses.
        written.clear();
        EXPECT_EQ(Run(args), kExitDone) << ToUtf8(output.err);
        std::vector<Association> file;
        EXPECT_TRUE(ReadDefaults(written[L"C:\\deploy\\defaults.xml"], &file));
        return file;
    }
};
BRELLIN_INSTANTIATE_FOR_STORES(CliDefaults);

TEST_P(CliDefaults, FileHoldsExactlyTheSelectionOncePerExtension)
{
    // Takes its first list by value, so the built-in lists stay unchanged and can be used again in
    // the next case.
    const auto join = [](std::vector<std::wstring> a, const std::vector<std::wstring>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<std::wstring> video = Builtin(kFormatVideo), audio = Builtin(kFormatAudio),
                                    playlists = Builtin(kFormatPlaylist), flash = Builtin(kFormatFlash);
    // The expected order is the catalogue's, then that of the user formats in the settings, never
    // that of the command line: FOO .AVI mp3 R&B gives avi, mp3, foo, r&b. The second avi of the
    // settings adds no entry. A type option passes over a name that cannot be registered and
    // reports it, whereas naming such an extension outright is a usage error, as
    // BadInputWritesNoFileAndGivesItsExitCode checks.
    struct Case {
        const char* what;
        std::vector<std::wstring> selection;
        std::vector<std::wstring> expected; // in list order
        std::vector<std::wstring> passedOver;
    } cases[] = {
        {"video: a dotted user format, a repeated one once", {L"--video"}, join(video, {L"foo"}), {L"toolongx"}},
        {"audio: names XML must escape", {L"--audio"}, join(audio, {L"r&b", L"o'k"}), {}},
        {"playlists and a Flash format by name", {L"--playlist", L"spl"}, join(playlists, {L"spl"}), {L"a/b"}},
        {"extensions, dotted and in upper case", {L"FOO", L".AVI", L"mp3", L"R&B"}, {L"avi", L"mp3", L"foo", L"r&b"}, {}},
        {"everything", {L"--all"},
         join(join(join(join(video, audio), playlists), flash), {L"foo", L"r&b", L"o'k", L"spl"}), {L"toolongx", L"a/b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Association> file = Exported(c.selection);
        std::vector<std::wstring> identifiers;
        for (const Association& a : file) {
            identifiers.push_back(a.identifier);
            // Dropping the dot turns ".avi" into "mplayer.avi".
            EXPECT_EQ(a.progId, L"mplayer." + a.identifier.substr(1));
            EXPECT_EQ(a.application, L"MPlayer");
        }
        std::vector<std::wstring> expected;
        for (const std::wstring& e : c.expected)
            expected.push_back(L"." + e);
        EXPECT_EQ(identifiers, expected);
        for (const std::wstring& name : c.passedOver)
            EXPECT_TRUE(Shows(output.err, FillIn(texts.Load(kCliSkipped), {name}))) << ToUtf8(output.err);
        // Names passed over are reported on the error stream, so a selection without any must
        // leave it empty.
        if (c.passedOver.empty()) {
            EXPECT_EQ(output.err, L"");
        }
        // The number shown is that of the entries written; names passed over are not counted.
        EXPECT_EQ(output.out, FillIn(texts.Load(kCliDefaultsExported),
                                         {L"C:\\deploy\\defaults.xml", std::to_wstring(expected.size())}) +
                                  L"\n" + texts.Load(kCliDefaultsNote) + L"\n");
    }
    // Without --quiet this selection would report toolongx. The option silences that notice as
    // well as the summary, but the file is still written.
    EXPECT_EQ(Run({L"export-defaults", L"C:\\deploy\\quiet.xml", L"--video", L"--quiet"}), kExitDone);
    EXPECT_EQ(output.out, L"");
    EXPECT_EQ(output.err, L"");
    // Uses count because operator[] would create the entry it is meant to look for.
    EXPECT_EQ(written.count(L"C:\\deploy\\quiet.xml"), 1u);
}

// What the file names is what associate registers for the same selection.
TEST_P(CliDefaults, EveryProgIdItNamesExistsAfterAssociateWithTheSameSelection)
{
    // Every extension that could be associated: the built-in ones and the four user formats with
    // usable names. It is probed in full for each selection, so a registration outside the
    // selection is noticed too.
    const std::vector<std::wstring> listed = [&] {
        std::vector<std::wstring> out;
        for (const FormatType type : {kFormatVideo, kFormatAudio, kFormatPlaylist, kFormatFlash})
            for (const std::wstring& e : Builtin(type))
                out.push_back(e);
        for (const wchar_t* e : {L"foo", L"r&b", L"o'k", L"spl"})
            out.push_back(e);
        return out;
    }();
    const std::vector<std::vector<std::wstring>> selections = {
        {L"--video"}, {L"--audio", L"spl"}, {L".foo", L"r&b"}, {L"--all"}};
    for (const std::vector<std::wstring>& selection : selections) {
        SCOPED_TRACE(ToUtf8(selection[0]));
        const std::vector<Association> file = Exported(selection);
        // The same selection goes to both commands. The scope is given only here, since
        // export-defaults refuses one.
        std::vector<std::wstring> args = {L"associate", L"--machine"};
        args.insert(args.end(), selection.begin(), selection.end());
        ASSERT_EQ(Run(args), kExitDone) << ToUtf8(output.err);

        std::set<std::wstring> named;
        for (const Association& a : file) {
            named.insert(a.identifier.substr(1));
            CReg reg(store());
            // The ProgId must lead to an open command; a name in the file without one would point
            // Windows at nothing.
            EXPECT_TRUE(reg.QueryString(a.progId + L"\\shell\\open\\command", L"")) << ToUtf8(a.progId);
            // Stops the test on failure, because the text compared next is only meaningful after a
            // successful query.
            ASSERT_TRUE(reg.QueryString(a.identifier, L"")) << ToUtf8(a.identifier);
            EXPECT_EQ(reg.Text(), a.progId);
        }
        // Gathered from the registry without looking at the file. Comparing the two sets therefore
        // fails in both directions: for an entry that associate did not register, and for a
        // registration the file leaves out.
        std::set<std::wstring> associated;
        for (const std::wstring& e : listed) {
            IconLibraryDetection ignored;
            if (ProbeAssociation(store(), e, ignored))
                associated.insert(e);
        }
        EXPECT_EQ(named, associated);
        // Undoes the associations before the next selection. Otherwise the video formats of the
        // first round would still be found in the second, which selects audio and spl, and the
        // sets would differ.
        ASSERT_EQ(Run({L"restore", L"--machine", L"--quiet"}), kExitDone) << ToUtf8(output.err);
    }
}

// The file is made from the catalogue and pz.ini alone: no registry, no
// player, no icons, nothing else on disk.
TEST_P(CliDefaults, ReadsNothingButTheCatalogueAndTheSettings)
{
    // Counts the attempts to open or create a key and still passes them on, so a stray access
    // shows in the count without changing how the command runs.
    class WatchedStore final : public ForwardingStore {
    public:
        using ForwardingStore::ForwardingStore;
        long OpenKey(RegRoot root, const std::wstring& subKey, RegAccess access, RegKey* key) override
        {
            ++calls;
            return ForwardingStore::OpenKey(root, subKey, access, key);
        }
        long CreateKey(RegRoot root, const std::wstring& subKey, RegKey* key) override
        {
            ++calls;
            return ForwardingStore::CreateKey(root, subKey, key);
        }
        int calls = 0;
    } watched(store());
    // Answers as a disk with nothing on it and counts the questions. The counter is mutable
    // because the interface's methods are const.
    class WatchedDisk final : public FileSystem {
    public:
        bool Exists(const std::wstring&) const override { return ++calls, false; }
        std::wstring ProgramPath() const override { return ++calls, L"C:\\Player\\brellin.exe"; }
        std::vector<std::wstring> FindFiles(const std::wstring&) const override { return ++calls, std::vector<std::wstring>{}; }
        mutable int calls = 0;
    } disk;
    std::vector<std::wstring> settingsRead;
    CliEnvironment env{watched, disk, L"C:\\Player\\", texts, output};
    env.readSettings = [&](const std::wstring& path, std::string* bytes) {
        settingsRead.push_back(path);
        *bytes = kSettings;
        return SettingsRead::Read;
    };
    // Keeps the bytes in memory under their path, where ReadDefaults picks them up below. It
    // always succeeds, so the error number is never set.
    env.writeFile = [&](const std::wstring& path, const std::string& bytes, long*) {
        written[path] = bytes;
        return true;
    };
    EXPECT_EQ(RunCli({L"export-defaults", L"C:\\deploy\\all.xml", L"--all"}, env), kExitDone) << ToUtf8(output.err);
    EXPECT_EQ(watched.calls, 0);
    EXPECT_EQ(disk.calls, 0);
    // Comparing the whole list checks both the path, made from the program folder given above, and
    // that the settings are read exactly once.
    EXPECT_EQ(settingsRead, std::vector<std::wstring>{L"C:\\Player\\pz.ini"});
    std::vector<Association> file;
    EXPECT_TRUE(ReadDefaults(written[L"C:\\deploy\\all.xml"], &file));
    // 52 built-in formats and the user formats foo, r&b, o'k and spl. The repeated avi adds
    // nothing, and toolongx and a/b are passed over.
    EXPECT_EQ(file.size(), 56u);
}

TEST_P(CliDefaults, BadInputWritesNoFileAndGivesItsExitCode)
{
    // One bad name spoils the whole command: avi beside the unknown qqq still writes no file.
    // Wrong arguments end in kExitUsage, while a file that cannot be read or written ends in
    // kExitFailed although the arguments are right.
    struct Case {
        const char* what;
        std::vector<std::wstring> args;
        int exitCode;
        unsigned text; // the message it starts with
        bool unreadable = false;
    } cases[] = {
        {"no file", {L"export-defaults"}, kExitUsage, kCliNoDefaultsFile},
        {"no selection", {L"export-defaults", L"C:\\d.xml"}, kExitUsage, kCliNoSelection},
        {"unknown extension", {L"export-defaults", L"C:\\d.xml", L"avi", L"qqq"}, kExitUsage, kCliUnknownFormat},
        {"a name that cannot be registered", {L"export-defaults", L"C:\\d.xml", L"a/b"}, kExitUsage, kCliBadExtension},
        {"too long a name", {L"export-defaults", L"C:\\d.xml", L"toolongx"}, kExitUsage, kCliBadExtension},
        {"dry run", {L"export-defaults", L"C:\\d.xml", L"--all", L"--dry-run"}, kExitUsage, kCliOptionNotHere},
        {"a scope", {L"export-defaults", L"C:\\d.xml", L"--all", L"--user"}, kExitUsage, kCliOptionNotHere},
        {"json", {L"export-defaults", L"C:\\d.xml", L"--all", L"--json"}, kExitUsage, kCliOptionNotHere},
        {"a file that cannot be written", {L"export-defaults", L"C:\\denied\\d.xml", L"--all"}, kExitFailed,
         kCliFileFailed},
        {"unreadable pz.ini", {L"export-defaults", L"C:\\d.xml", L"--all"}, kExitFailed, kCliSettingsUnreadable, true},
    };
    const Snapshot before = TakeSnapshot(store());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set for each case, since the flag belongs to the fixture and would otherwise carry over
        // to the next run.
        settingsUnreadable = c.unreadable;
        EXPECT_EQ(Run(c.args), c.exitCode);
        EXPECT_TRUE(Shows(output.err, texts.Load(c.text))) << ToUtf8(output.err);
        // Tested both ways: the usage text must come with a usage error and must be absent from
        // the other failures, where it would not help.
        EXPECT_EQ(output.err.find(texts.Load(kCliUsage)) != std::wstring::npos, c.exitCode == kExitUsage);
        EXPECT_EQ(output.out, L"");
        // Holds for all cases together, as nothing clears the map between them. Looking up a path
        // with operator[] earlier in this test would add an entry and break it.
        EXPECT_TRUE(written.empty());
        if (c.text == kCliFileFailed) {
            EXPECT_NE(output.err.find(L"system error 5"), std::wstring::npos) << ToUtf8(output.err);
        }
    }
    // The last case left the flag on, and the run below needs readable settings.
    settingsUnreadable = false;
    EXPECT_EQ(TakeSnapshot(store()), before);
    // Without the player the file is written all the same: it is for other computers.
    fs.files.clear();
    EXPECT_EQ(Run({L"export-defaults", L"C:\\d.xml", L"avi"}), kExitDone) << ToUtf8(output.err);
}

TEST(DefaultAssociationsXml, AttributeTextIsEscapedAndReadsBackUnchanged)
{
    // An ampersand is escaped even where the text already looks like an entity, so "&amp;" becomes
    // "&amp;amp;" and reads back as typed. Tab, line feed and carriage return become numeric
    // references, because a parser turns the bare characters into spaces inside an attribute. Both
    // kinds of quotes are escaped, so the result fits between either.
    struct Case {
        std::wstring text;
        std::wstring escaped;
    } cases[] = {
        {L"plain.avi", L"plain.avi"},
        {L"r&b", L"r&amp;b"},
        {L"<tag>", L"&lt;tag&gt;"},
        {L"say \"it's\"", L"say &quot;it&apos;s&quot;"},
        {L"&amp;", L"&amp;amp;"},
        {L"tab\there\nline\r", L"tab&#9;here&#10;line&#13;"},
        {L"\u89c6\u9891 \U0001F3B5", L"\u89c6\u9891 \U0001F3B5"},
        {L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.text));
        EXPECT_EQ(XmlAttributeText(c.text), c.escaped);
        // In either kind of quotes, a parser gives the text back.
        for (const char* quote : {"\"", "'"}) {
            XmlDocument doc;
            std::string error;
            const std::string xml = std::string("<a v=") + quote + ToUtf8(XmlAttributeText(c.text)) + quote + "/>";
            ASSERT_TRUE(ReadXml(xml, &doc, &error)) << error << " in " << xml;
            ASSERT_EQ(doc.root.attributes.size(), 1u);
            EXPECT_EQ(doc.root.attributes[0].second, c.text);
        }
    }
    // The whole file: a name with every special character still reads back.
    std::vector<Association> file;
    // The extensions go in without a dot; the dot of the identifier and the "mplayer." of the
    // ProgId are added on the way out.
    ASSERT_TRUE(ReadDefaults(DefaultAssociationsXml({L"a&<>\"'b", L"avi"}), &file));
    ASSERT_EQ(file.size(), 2u);
    EXPECT_EQ(file[0].identifier, L".a&<>\"'b");
    EXPECT_EQ(file[0].progId, L"mplayer.a&<>\"'b");
    EXPECT_EQ(file[1].identifier, L".avi");
    // No extensions still give a well-formed file, a root without children. The two entries read
    // before are gone because ReadDefaults clears the list.
    EXPECT_TRUE(ReadDefaults(DefaultAssociationsXml({}), &file));
    EXPECT_TRUE(file.empty());
}

// The checker is worth something only if it refuses what parsers refuse.
TEST(XmlReader, RefusesWhatAConformingParserRefuses)
{
    // These guard against a reader that is too strict: either kind of quotes, hexadecimal and
    // decimal references, CRLF line ends, a comment and a byte-order mark are all legal XML.
    const char* good[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r>\r\n  <a x='1' y=\"&#x26;&#38;\" />\r\n</r>\r\n",
        "<r><!-- note --><a/></r>",
        "\xEF\xBB\xBF<r/>",
    };
    for (const char* xml : good) {
        XmlDocument doc;
        std::string error;
        EXPECT_TRUE(ReadXml(xml, &doc, &error)) << error << " in " << xml;
    }
    // Each entry breaks one rule, so a failure points at the check that is lacking. Among the less
    // obvious: nbsp is not predefined in XML, a reference to character 0 is illegal, a declaration
    // needs its version, "]]>" may not stand in text, and the bytes C3 28 are not UTF-8, as C3
    // calls for a continuation byte.
    const char* bad[] = {
        "<r a=\"x & y\"/>",        "<r a=\"x < y\"/>",       "<r a=\"&nbsp;\"/>",   "<r a=\"&#0;\"/>",
        "<r a=x/>",                "<r a=\"1\" a=\"2\"/>",   "<r a=\"1\"b=\"2\"/>", "<r><a></r></a>",
        "<r></s>",                 "<r/><s/>",               "<r/>text",            "<r>",
        "<?xml encoding=\"UTF-8\"?><r/>", "<r a=\"\xC3\x28\"/>", "<r>\x01</r>",     "text<r/>",
        "<r>]]></r>",              "<r a=\"unclosed/>",      "",
    };
    for (const char* xml : bad) {
        XmlDocument doc;
        std::string error;
        EXPECT_FALSE(ReadXml(xml, &doc, &error)) << xml;
    }
}

} // namespace
