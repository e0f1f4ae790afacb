#pragma once
// A registry under test plus the player's directory C:\Player\ with its icon
// library, and helpers to read values back.
#include <optional>
#include <string>

#include "Fakes.h"
#include "StoreTest.h"
#include "assoc/Registration.h"
#include "catalogue/Catalogue.h"
#include "catalogue/PageTexts.h"

namespace brellin::test {

// A catalogue of one row per built-in type, typed with the texts' type names.
inline FormatTable SmallCatalogue(const PageTexts& t)
{
    FormatTable f;
    f.AddFormat(L"avi", L"AVI clip", kFormatVideo, t.m_typeVideo, L"1");
    f.AddFormat(L"mp3", L"MPEG audio", kFormatAudio, t.m_typeAudio, L"24");
    f.AddFormat(L"m3u", L"M3U list", kFormatPlaylist, t.m_typePlaylist, L"32");
    f.AddFormat(L"swf", L"Flash animation", kFormatFlash, t.m_typeFlash, L"0");
    return f;
}

// Type names to tell the types apart by.
inline PageTexts PlainTypeNames()
{
    PageTexts t;
    t.m_typeVideo = L"video";
    t.m_typeAudio = L"audio";
    t.m_typePlaylist = L"playlist";
    t.m_typeFlash = L"flash";
    t.m_typeDirectShow = L"directshow";
    return t;
}

// Ends in the dot of the extension, so callers append "x1" and not ".x1".
inline const std::wstring kExplorer = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.";
inline const std::wstring kUse = L"\u4F7F\u7528";  // 使用
inline const std::wstring kOpen = L"\u6253\u5F00"; // 打开
inline const std::wstring kPlay = L"\u64AD\u653E"; // 播放

class EngineTest : public StoreTest {
public:
    EngineTest()
    {
        settings.m_programDir = L"C:\\Player\\";
        settings.m_mplayerPath = L"C:\\Player\\mplayer.exe";
        settings.m_iconLibrary = L"C:\\Player\\micons.dll";
        settings.m_mpcPath = L"C:\\Player\\tools\\mplayerc.exe";
        settings.m_textUse = kUse;
        settings.m_textOpen = kOpen;
        settings.m_textPlay = kPlay;
        // The fake disk holds the player and the icon library; the path in m_mpcPath is set above
        // but is not among these files.
        fs.files = {L"C:\\Player\\mplayer.exe", L"C:\\Player\\micons.dll"};
        fs.programPath = L"C:\\Player\\brellin.exe";
    }

    bool Media(const std::wstring& ext, bool ticked, bool playlist = false, const std::wstring& icon = L"1")
    {
        return RegisterMediaFormat(store(), fs, settings, ext, L"desc " + ext, icon, playlist, ticked);
    }
    bool Special(const std::wstring& ext, bool ticked, bool flash, const std::wstring& icon = L"36")
    {
        return RegisterSpecialFormat(store(), fs, settings, ext, L"desc " + ext, icon, ticked, flash);
    }

    // One registration of each kind of row, through any store.
    enum class Row { Video, Playlist, Flash, DirectShow };
    static constexpr Row kRows[] = {Row::Video, Row::Playlist, Row::Flash, Row::DirectShow};
    static const char* NameOf(Row row)
    {
        // Indexed by the value of Row, so the names have to keep the order of the enum.
        const char* names[] = {"video", "playlist", "flash", "directshow"};
        return names[static_cast<int>(row)];
    }
    bool Register(RegistryStore& through, Row row, const std::wstring& ext, bool ticked)
    {
        const std::wstring description = L"desc " + ext;
        // Flash and DirectShow share one engine function and differ in its last flag; video and
        // playlist share the other in the same way.
        if (row == Row::Flash || row == Row::DirectShow)
            return RegisterSpecialFormat(through, fs, settings, ext, description, L"36", ticked, row == Row::Flash);
        return RegisterMediaFormat(through, fs, settings, ext, description, L"1", row == Row::Playlist, ticked);
    }

    // The text of an HKCR value, or nothing when it cannot be read.
    std::optional<std::wstring> Get(const std::wstring& path, const std::wstring& name = L"")
    {
        return TextOf(ReadRaw(store(), RegRoot::ClassesRoot, path, name));
    }
    // As programs usually write text: the registry counts the terminator.
    void Put(const std::wstring& path, const std::wstring& name, const std::wstring& text)
    {
        WriteRaw(store(), RegRoot::ClassesRoot, path, name, kRegSz, Utf16(text + L'\0'));
    }
    bool HasKey(const std::wstring& path) { return KeyExists(store(), RegRoot::ClassesRoot, path); }
    bool HasUserKey(const std::wstring& path) { return KeyExists(store(), RegRoot::CurrentUser, path); }

    static std::optional<std::wstring> TextOf(const RawValue& v)
    {
        if (v.rc != kRegOk)
            return std::nullopt;
        std::wstring text;
        // Steps over whole pairs of bytes, low byte first: 7F 4F gives U+4F7F. The bound i + 1
        // drops an odd last byte and also holds for empty data, where size() - 1 would wrap round.
        for (size_t i = 0; i + 1 < v.bytes.size(); i += 2) {
            const wchar_t c = static_cast<wchar_t>(v.bytes[i] | (v.bytes[i + 1] << 8));
            if (c == 0)
                break;
            text += c;
        }
        return text;
    }

    FakeFileSystem fs;
    AssocSettings settings;
};

} // namespace brellin::test
