/*
 * Splits the ASSOCIATE value into words, maps them to brellinc arguments and tries these at once
 * through RunCli, as an export-defaults command over an in-memory registry, a stub file system and
 * callbacks that touch no disk. The result travels in the AssociateRequest alone: a non-empty
 * error means refusal, and a word refused early ends the work before the trial run.
 */
#include "packaging/msi/AssociateProperty.h"

#include "assoc/MemoryRegistry.h"
#include "base/Strings.h"
#include "cli/Cli.h"

namespace brellin {
namespace {

// Keeps brellinc's first message line: the usage that follows it is brellinc's, not the property's.
class FirstError final : public CliOutput {
public:
    void Out(const std::wstring&) override {}
    void Err(const std::wstring& text) override
    {
        // Without a line break, find gives npos and substr keeps the whole text.
        if (m_first.empty())
            m_first = text.substr(0, text.find(L'\n'));
    }
    const std::wstring& First() const { return m_first; }

private:
    std::wstring m_first;
};

// export-defaults reads the catalogue and pz.ini alone and takes the
// selection with associate's checks: the run that checks without a registry,
// a player or a file.
class NoFiles final : public FileSystem {
public:
    bool Exists(const std::wstring&) const override { return false; }
    std::wstring ProgramPath() const override { return L"brellin.exe"; }
};

std::vector<std::wstring> Words(const std::wstring& value)
{
    std::vector<std::wstring> words;
    std::wstring word;
    // The added blank ends the last word. In "video, mp3" the comma pushes "video", the blank
    // after it finds an empty word and pushes nothing, and the added one pushes "mp3".
    for (const wchar_t c : value + L' ') {
        if (c == L' ' || c == L'\t' || c == L',' || c == L';') {
            if (!word.empty())
                words.push_back(std::exchange(word, {}));
        } else {
            word += c;
        }
    }
    return words;
}

} // namespace

AssociateRequest ReadAssociateProperty(const std::wstring& value, const std::string* settings, const TextSource& texts)
{
    AssociateRequest request;
    const std::vector<std::wstring> words = Words(value);
    for (const std::wstring& word : words) {
        const std::wstring lower = LowerAscii(word);
        if (lower == L"none") {
            // Counts repeats too: "none none" is refused.
            if (words.size() > 1) {
                request.error = L"\"none\" goes alone";
                return request;
            }
            request.none = true;
            return request;
        }
        if (lower == L"all" || lower == L"video" || lower == L"audio" || lower == L"playlist") {
            // "Video" becomes --video; an extension below keeps the case it was typed in.
            request.arguments.push_back(L"--" + lower);
        } else if (word.starts_with(L'-')) {
            // brellinc would take it for an option (--user: another scope).
            request.error = word + L": ASSOCIATE takes all, video, audio, playlist, extensions or none";
            return request;
        } else {
            request.arguments.push_back(word);
        }
    }

    MemoryRegistry store;
    const NoFiles files;
    FirstError output;
    CliEnvironment env{store, files, L"", texts, output};
    env.readSettings = [settings](const std::wstring&, std::string* bytes) {
        // Only null counts as missing; an empty string is read as zero bytes.
        if (!settings)
            return SettingsRead::Missing;
        *bytes = *settings;
        return SettingsRead::Read;
    };
    env.errorText = [](long error) { return L"error " + std::to_wstring(error); };
    // Reports success without writing, so associate-check.xml is never created here.
    env.writeFile = [](const std::wstring&, const std::string&, long*) { return true; };
    std::vector<std::wstring> args{L"export-defaults", L"associate-check.xml", L"--quiet"};
    args.insert(args.end(), request.arguments.begin(), request.arguments.end());
    // The arguments stay filled on refusal, so callers must test error first.
    if (RunCli(args, env) != kExitDone)
        request.error = output.First().empty() ? L"refused by brellinc" : output.First();
    return request;
}

} // namespace brellin
