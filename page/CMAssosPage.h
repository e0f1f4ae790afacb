#pragma once
// The tool's one dialog: the format list, the icon-set choice, the three
// right-click-menu switches and the list and Associate commands. Usage:
//   CMAssosPage page({languageModule, savedResourceModule, templateId});
//   page.DoModal();
// The page owns the catalogue, the texts, the settings and both controls for
// its whole life; nothing reaches the registry before "Associate".
#include <windows.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "assoc/AssocScope.h"
#include "assoc/AssociateRows.h"
#include "assoc/RegisteredApplication.h"
#include "assoc/Registration.h"
#include "assoc/RegistryStore.h"
#include "catalogue/FormatTable.h"
#include "catalogue/PageTexts.h"
#include "config/Config.h"
#include "iconset/AdvComboBoxMod.h"
#include "listctrl/XListCtrl.h"
#include "page/DefaultApps.h"
#include "win/Dialog.h"
#include "win/Handles.h"

namespace brellin {

// What start-up decided: the language library (if any), the resource module
// that was current before it, and the dialog template.
struct AppModules {
    HMODULE m_languageModule = nullptr;
    HMODULE m_savedResourceModule = nullptr;
    unsigned m_dialogTemplateId = 131;
};

enum PageControlId : int {
    kIdList = 1006,
    kIdAdd = 1007,
    kIdAll = 1008,
    kIdNone = 1009,
    kIdVideo = 1010,
    kIdDelete = 1011,
    kIdAssociate = 1012,
    kIdRightMenuOpen = 1109,
    kIdRightMenuPlay = 1110,
    kIdDshowToMpc = 1111,
    kIdIconSet = 1151,
};

// RtlGetVersion, and ShellExecuteW of a "Default apps…" target.
WindowsVersion RunningWindowsVersion();
bool LaunchDefaultApps(const DefaultAppsTarget& target);

class CMAssosPage : public win::Dialog, public PageTexts {
public:
    // programDir: the distribution's directory with a trailing backslash;
    // empty means the running program's (tests pass a folder of their own).
    // registry: where associations are probed and written.
    CMAssosPage(const AppModules& app, RegistryStore& registry, std::wstring programDir = {});
    explicit CMAssosPage(const AppModules& app);
    ~CMAssosPage() override;

    // What must exist before any page window: window classes, theme library.
    static void InitPlatform();

    INT_PTR DoModal();

    // The format list commands and "Associate".
    void OnAdd();
    void OnDelete();
    void OnAll();
    void OnNone();
    void OnVideo();
    void OnAssociate();
    // OnAssociate without the shell's icon refresh and the report: false,
    // after the message, when there is no player. m_lastReport then tells
    // what failed.
    bool WriteAssociations();
    // The message box after the walk when anything failed; nothing otherwise.
    void ShowAssociateReport();

    // "Default apps…" of the system menu: the target for this Windows and this
    // scope, and opening it through m_launchDefaultApps (tests replace it).
    DefaultAppsTarget DefaultAppsPage() const;
    bool OpenDefaultApps();
    std::function<bool(const DefaultAppsTarget&)> m_launchDefaultApps = LaunchDefaultApps;
    // What a row's format opens with now, for its hover text.
    std::wstring HoverText(int row);

    bool ProbeAssociation(const std::wstring& extension);
    void FillBuiltinRows();
    void SetupColumns();
    // The four columns' widths: 5, 10 and 30 64ths of the list and the rest.
    std::array<int, 4> ColumnWidths() const;
    void FitSwitchTexts();
    void OnDpiChanged(const RECT& suggested);
    void LoadUserFormats(const std::wstring& key, int typeIndex);

    // Page state, read by the commands and by tests.
    HICON m_hIcon = nullptr;
    FormatTable m_formats;
    CMConfig m_config;
    CAdvComboBoxMod m_iconSetCombo;
    CXListCtrl m_list;
    std::vector<std::wstring> m_typeNames;
    static constexpr int kTypeListHeight = 5; // rows of a Type cell's drop-down
    std::wstring m_mplayerPath;
    std::wstring m_mpcPath;
    std::wstring m_defaultIconLibrary;
    std::wstring m_iconLibrary;
    std::wstring m_iconSetName;
    std::wstring m_programDir;
    bool m_iconLibraryDetected = false;
    bool m_specialConfigPresent = false;
    int m_builtinCount = 0;
    int m_videoEnd = 0;
    int m_audioEnd = 0;
    int m_rightMenuOpen = 1;
    int m_rightMenuPlay = 0;
    int m_dshowToMpc = 0;
    win::Window m_dshowToMpcButton;
    // Where Associate writes the class keys: pz.ini's "assos_scope", decided
    // when the window opens.
    AssocScope m_assocScope = AssocScope::Machine;
    AssociateReport m_lastReport;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(win::DataExchange& dx) override;
    bool PreTranslateMessage(MSG& msg) override;
    bool OnCommand(WORD id, WORD code, HWND control) override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void LoadTexts(const AppModules& app);
    void FillIconSets();
    void SelectIconSetInUse();
    void ReadMenuSwitches();
    void LoadUnlistedProgramKeys();
    void AppendUserRow(const std::wstring& extension, const std::wstring& description, int typeIndex,
                       bool associated);
    int RowCount() const;
    AssocSettings CurrentAssocSettings() const;
    std::vector<ListRowValues> ReadListRows() const;
    void AddDefaultAppsItem();
    void TrackHover();

    RegistryStore& m_registry;
    unsigned m_dialogTemplateId;
    // The hover tooltip, made at the first hover, and the cell it is for.
    win::UniqueWindow m_hoverTip;
    int m_hoverRow = -1;
    int m_hoverColumn = -1;
    std::wstring m_hoverText;
};

} // namespace brellin
