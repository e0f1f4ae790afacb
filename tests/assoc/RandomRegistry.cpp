/*
 * Fills a store with pseudo-random registry content drawn from one generator. FillRandomRegistry
 * runs FillExtension for each extension and then adds unrelated keys; FillExtension decides which
 * keys exist and leaves the more unusual contents to PutRandomValue. The functions share the
 * generator, so adding, dropping or moving one draw changes everything that a given seed produces
 * after it.
 */
#include "RandomRegistry.h"

#include "TestRegistry.h"

namespace brellin::test {
namespace {

constexpr std::uint32_t kRegExpandSz = 2, kRegBinary = 3, kRegMultiSz = 7, kRegQword = 11;
// Ends in the dot of the extension key, so an extension is appended without one.
const std::wstring kExplorer = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.";

std::wstring RandomName(std::mt19937& random, size_t length)
{
    // There is no backslash here, so a random name is always a single key component. The space and
    // the two non-ASCII characters are wanted.
    static const wchar_t letters[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._- \u00E9\u6587";
    std::wstring out;
    // The array size includes the terminating null; the -1 keeps it from being picked.
    for (size_t i = 0; i < length; ++i)
        out += letters[Pick(random, static_cast<unsigned>(std::size(letters) - 1))];
    return out;
}

std::vector<std::uint8_t> RandomBytes(std::mt19937& random, size_t size)
{
    std::vector<std::uint8_t> out(size);
    for (auto& b : out)
        b = static_cast<std::uint8_t>(random());
    return out;
}

// Text as programs store it: mostly with a counted terminator.
std::vector<std::uint8_t> TextBytes(std::mt19937& random, const std::wstring& text)
{
    // The draw is 0 about one time in five, and only then does the text go in without its null.
    return Utf16(Pick(random, 5) ? text + L'\0' : text);
}

// A value as some program might have written it: any type, any size.
void PutRandomValue(RegistryStore& store, std::mt19937& random, RegRoot root, const std::wstring& path,
                    const std::wstring& name, const std::wstring& ext)
{
    // Cases that don't set a type write REG_SZ, even where the bytes are no proper text, such as
    // the single byte of case 1.
    std::uint32_t type = kRegSz;
    std::vector<std::uint8_t> bytes;
    // Cases 0 to 12 take one draw each, and the default gets the remaining three of sixteen: an
    // ordinary short text.
    switch (Pick(random, 16)) {
    case 0: bytes = {}; break;
    case 1: bytes = RandomBytes(random, 1); break;
    case 2: bytes = TextBytes(random, L"mplayer." + ext); break;               // an earlier run's
    case 3: bytes = TextBytes(random, L"mplayer." + RandomName(random, 3)); break; // another of ours
    case 4: bytes = TextBytes(random, L"MPlayer." + ext); break;               // not ours: case counts
    case 5: bytes = TextBytes(random, RandomName(random, 200 + Pick(random, 200))); break;
    // Mostly an empty text, with or without its null; one time in four 50000 characters with no
    // terminator.
    case 6: bytes = Pick(random, 4) ? TextBytes(random, L"") : Utf16(std::wstring(50000, L'h')); break;
    case 7: type = kRegExpandSz; bytes = TextBytes(random, L"%SystemRoot%\\" + RandomName(random, 8)); break;
    case 8: type = kRegDword; bytes = RandomBytes(random, 4); break;
    case 9: type = kRegQword; bytes = RandomBytes(random, 8); break;
    case 10: type = kRegBinary; bytes = RandomBytes(random, Pick(random, 4) ? Pick(random, 40) : 100000); break;
    case 11: type = kRegMultiSz; bytes = Utf16(RandomName(random, 5) + L'\0' + RandomName(random, 5) + L'\0' + L'\0'); break;
    case 12: type = kRegNone; break;
    default: bytes = TextBytes(random, RandomName(random, 1 + Pick(random, 30))); break;
    }
    WriteRaw(store, root, path, name, type, bytes);
}

void FillExtension(RegistryStore& store, std::mt19937& random, const std::wstring& ext)
{
    // One extension in five gets no extension key at all, yet may still get a program key or
    // Explorer entries below.
    if (Pick(random, 5)) {
        // Some programs write the extension key in upper case.
        std::wstring path = L"." + ext;
        if (!Pick(random, 10))
            for (auto& c : path)
                c = c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - 32) : c;
        // Exactly one of the two is written, so the key exists either way, but in one case of four
        // without a default value.
        if (Pick(random, 4))
            PutRandomValue(store, random, RegRoot::ClassesRoot, path, L"", ext);
        else
            WriteRaw(store, RegRoot::ClassesRoot, path, L"Content Type", kRegSz, Utf16(L"video/" + ext + L'\0'));
        if (!Pick(random, 4))
            PutRandomValue(store, random, RegRoot::ClassesRoot, path, L"PerceivedType", ext);
        if (!Pick(random, 10)) // left by an interrupted earlier run
            PutRandomValue(store, random, RegRoot::ClassesRoot, path, L"mplayer backup", ext);
        if (!Pick(random, 4))
            WriteRaw(store, RegRoot::ClassesRoot, path + L"\\OpenWithProgids", RandomName(random, 6), kRegNone, {});
        if (!Pick(random, 6))
            WriteRaw(store, RegRoot::ClassesRoot, path + L"\\ShellNew", L"NullFile", kRegSz, Utf16(L""));
    }
    const std::wstring program = L"mplayer." + ext;
    // Six of the eight draws leave the extension without a program key.
    switch (Pick(random, 8)) {
    case 0: // an earlier association
        WriteRaw(store, RegRoot::ClassesRoot, program, L"", kRegSz, Utf16(L"old " + ext + L'\0'));
        WriteRaw(store, RegRoot::ClassesRoot, program + L"\\shell\\open\\command", L"", kRegSz, Utf16(L"old.exe"));
        WriteRaw(store, RegRoot::ClassesRoot, program + L"\\shell\\play\\command", L"", kRegSz, Utf16(L"old.exe"));
        break;
    case 1: // another program's verb and handler inside it
        WriteRaw(store, RegRoot::ClassesRoot, program + L"\\shell\\edit\\command", L"", kRegSz, Utf16(L"edit.exe"));
        WriteRaw(store, RegRoot::ClassesRoot, program + L"\\shellex\\PropertySheetHandlers\\x", L"", kRegSz, Utf16(L"{1}"));
        break;
    default:
        break;
    }
    const std::wstring explorer = kExplorer + ext;
    // UserChoice and OpenWithProgids appear under Explorer's key only beside an OpenWithList, in
    // half of the cases.
    if (!Pick(random, 2)) {
        WriteRaw(store, RegRoot::CurrentUser, explorer + L"\\OpenWithList", L"a", kRegSz, Utf16(L"other.exe"));
        if (Pick(random, 2))
            WriteRaw(store, RegRoot::CurrentUser, explorer + L"\\OpenWithProgids", RandomName(random, 6), kRegNone, {});
        if (!Pick(random, 3))
            WriteRaw(store, RegRoot::CurrentUser, explorer + L"\\UserChoice", L"Progid", kRegSz, Utf16(L"other." + ext));
    }
}

} // namespace

void FillRandomRegistry(RegistryStore& store, std::mt19937& random, const std::vector<std::wstring>& extensions)
{
    for (const std::wstring& ext : extensions)
        FillExtension(store, random, ext);
    // Unrelated keys, among them a program key of a format nobody lists any more.
    for (unsigned i = 0, n = 3 + Pick(random, 5); i < n; ++i) {
        // The name is drawn in each of the 3 to 7 rounds, but written in about one of three and
        // never with a space in it.
        const std::wstring prog = RandomName(random, 4) + L"File";
        if (!Pick(random, 3) && prog.find(L' ') == std::wstring::npos)
            WriteRaw(store, RegRoot::ClassesRoot, prog + L"\\shell\\open\\command", L"", kRegSz, Utf16(L"x.exe \"%1\""));
    }
    WriteRaw(store, RegRoot::ClassesRoot, L"mplayer.gone\\shell\\open\\command", L"", kRegSz, Utf16(L"old.exe"));
    WriteRaw(store, RegRoot::CurrentUser, L"Control Panel\\Desktop\\WindowMetrics", L"Shell Icon Size", kRegSz,
             Utf16(L"32"));
}

std::wstring RandomUserExtension(std::mt19937& random)
{
    // Dots may fall anywhere, so "a.b" or a lone "." can come out.
    static const wchar_t plain[] = L"abcdefghijklmnopqrstuvwxyz0123456789_-.";
    // Half of the twelve draws return one of the fixed texts; the other half go on to the loop.
    switch (Pick(random, 12)) {
    case 0: return L"";
    case 1: return L"abcdefg";
    case 2: return L"a\\b";
    case 3: return L"a\"b";
    case 4: return L"a%1";
    case 5: return std::wstring(L"a") + L'\t';
    default: break;
    }
    std::wstring out;
    // The length is drawn once, before the first character, and lies between 1 and 6.
    for (unsigned i = 0, n = 1 + Pick(random, 6); i < n; ++i)
        out += plain[Pick(random, static_cast<unsigned>(std::size(plain) - 1))];
    return out;
}

} // namespace brellin::test
