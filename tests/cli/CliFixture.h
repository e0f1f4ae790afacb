#pragma once
// brellinc's commands on a registry under test (StoreTest), with the player's
// directory C:\Player\ on a fake disk, the built-in texts and captured output.
//   EXPECT_EQ(Run({L"associate", L"--video"}), kExitDone);
//   out / err: what the program printed; written: files export-reg wrote.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Fakes.h"
#include "StoreTest.h"
#include "assoc/AssociateRows.h"
#include "catalogue/Catalogue.h"
#include "cli/Cli.h"
#include "cli/CliTexts.h"
#include "session/AssociationSession.h"

namespace brellin::test {

class CapturedOutput final : public CliOutput {
public:
    void Out(const std::wstring& text) override { out += text; }
    void Err(const std::wstring& text) override { err += text; }
    std::wstring out;
    std::wstring err;
};

// Every fixed piece of a text with "%1"/"%2" is in what was printed.
inline bool Shows(const std::wstring& printed, const std::wstring& text)
{
    for (size_t start = 0; start <= text.size();) {
        size_t mark = text.find(L'%', start);
        if (mark == std::wstring::npos)
            mark = text.size();
        if (mark > start && printed.find(text.substr(start, mark - start)) == std::wstring::npos)
            return false;
        start = mark + 2;
    }
    return true;
}

// Empties both roots of a registry under test.
inline void Clear(RegistryStore& store)
{
    for (const RegRoot root : {RegRoot::ClassesRoot, RegRoot::CurrentUser}) {
        std::vector<std::wstring> names;
        StoreKey key(store);
        if (store.OpenKey(root, L"", RegAccess::Read, key.put()) != kRegOk)
            continue;
        std::wstring name;
        for (std::uint32_t i = 0; store.EnumKey(key.get(), i, &name) == kRegOk; ++i)
            names.push_back(name);
        key.reset();
        for (const std::wstring& n : names)
            DeleteTree(store, root, n);
    }
}

class CliTest : public StoreTest {
protected:
    CliTest()
    {
        fs.files = {L"C:\\Player\\mplayer.exe", L"C:\\Player\\micons.dll"};
        fs.programPath = L"C:\\Player\\brellin.exe";
    }

    int RunOn(RegistryStore& registry, const std::vector<std::wstring>& args)
    {
        output = {};
        CliEnvironment env{registry, fs, L"C:\\Player\\", texts, output};
        env.readSettings = [this](const std::wstring& path, std::string* bytes) {
            EXPECT_EQ(path, L"C:\\Player\\pz.ini");
            if (settingsUnreadable)
                return SettingsRead::Unreadable;
            if (settings.empty())
                return SettingsRead::Missing;
            *bytes = settings;
            return SettingsRead::Read;
        };
        env.errorText = [](long error) { return L"system error " + std::to_wstring(error); };
        env.writeFile = [this](const std::wstring& path, const std::string& bytes, long* error) {
            if (path.find(L"denied") != std::wstring::npos) {
                *error = kRegAccessDenied;
                return false;
            }
            written[path] = bytes;
            return true;
        };
        return RunCli(args, env);
    }
    int Run(const std::vector<std::wstring>& args) { return RunOn(store(), args); }

    // The dialog's Associate on the rows that start-up builds from `settings`,
    // with its switches as start-up sets them: `ticked` rows are associated,
    // the others given back.
    void DialogAssociate(RegistryStore& registry, const std::function<bool(const FormatRow&)>& ticked)
    {
        const Catalogue catalogue = BuildCatalogue(texts);
        CMConfig config;
        config.LoadBytes(settings);
        AssociationSession session(registry, fs, catalogue, L"C:\\Player\\", config);
        session.UseIconSet(0, L"micons.dll");
        std::vector<ListRowValues> list;
        for (const FormatRow& row : session.Rows().rows)
            list.push_back(ListRowOf(row, ticked(row)));
        session.Write(registry, session.Plan(list), nullptr);
    }

    FakeFileSystem fs;
    TableTextSource texts = CliBuiltinTextSource();
    CapturedOutput output;
    std::string settings;
    bool settingsUnreadable = false;
    std::map<std::wstring, std::string> written;
};

} // namespace brellin::test
