/*
 * Takes a command line apart, recognises a request to open a file, and builds the player's command
 * line for that file. The output of SplitCommandLine feeds OpenRequestOf, and the file found there
 * goes to HandOffCommandLine. No value means "not such a request" from the one and "cannot be
 * quoted" from the other.
 */
#include "app/OpenRequest.h"

namespace brellin {

std::vector<std::wstring> SplitCommandLine(std::wstring_view line)
{
    std::vector<std::wstring> args;
    size_t i = 0;
    // The program name: no escapes.
    std::wstring program;
    if (i < line.size() && line[i] == L'"') {
        // Without a closing mark the whole rest of the line is the program name.
        const size_t end = line.find(L'"', 1);
        program = line.substr(1, end == std::wstring_view::npos ? std::wstring_view::npos : end - 1);
        i = end == std::wstring_view::npos ? line.size() : end + 1;
    } else {
        while (i < line.size() && line[i] != L' ' && line[i] != L'\t')
            program += line[i++];
    }
    args.push_back(std::move(program));

    auto blank = [&](size_t at) { return line[at] == L' ' || line[at] == L'\t'; };
    for (;;) {
        while (i < line.size() && blank(i))
            ++i;
        if (i >= line.size())
            return args;
        std::wstring arg;
        bool quoted = false;
        while (i < line.size() && (quoted || !blank(i))) {
            size_t slashes = 0;
            while (i < line.size() && line[i] == L'\\') {
                ++slashes;
                ++i;
            }
            // Backslashes are special only before a quotation mark: three and a mark give one
            // backslash and a literal mark, two give one backslash and toggle quoting.
            if (i < line.size() && line[i] == L'"') {
                arg.append(slashes / 2, L'\\');
                if (slashes % 2 == 1) {
                    arg += L'"';
                } else if (quoted && i + 1 < line.size() && line[i + 1] == L'"') {
                    arg += L'"';
                    ++i;
                } else {
                    quoted = !quoted;
                }
                ++i;
            } else {
                arg.append(slashes, L'\\');
                // The backslashes may have run up to the end of the line or to an unquoted blank,
                // which must end the argument and not join it.
                if (i < line.size() && (quoted || !blank(i)))
                    arg += line[i++];
            }
        }
        args.push_back(std::move(arg));
    }
}

std::optional<std::wstring> OpenRequestOf(const std::vector<std::wstring>& args)
{
    // The comparison is case-sensitive, and an unquoted path with a blank makes more than four
    // arguments, so it is no request.
    if (args.size() != 4 || args[1] != L"--Open" || (args[2] != L"FlashPlayer" && args[2] != L"MediaPlayer"))
        return std::nullopt;
    return args[3];
}

std::optional<std::wstring> HandOffCommandLine(const AssocSettings& settings, const std::wstring& file)
{
    if (file.empty())
        return std::nullopt;
    for (const wchar_t c : file)
        if (c == L'"' || static_cast<std::uint32_t>(c) < 0x20)
            return std::nullopt;
    // The extension of the file name itself; none gives no SpecialConfig file.
    const size_t name = file.find_last_of(L"\\/:");
    // The last dot counts only after the last separator: C:\a.b\film has no extension.
    const size_t dot = file.rfind(L'.');
    std::wstring extension;
    if (dot != std::wstring::npos && (name == std::wstring::npos || dot > name))
        extension = file.substr(dot + 1);
    AssocSettings s = settings;
    s.m_specialConfigPresent = settings.m_specialConfigPresent && !extension.empty();
    return PlayerCommandLine(s, extension, false, file);
}

} // namespace brellin
