#pragma once
// The tool's one dialog: the format list, the icon-set choice, the three
// right-click-menu switches and the list and Associate commands. Usage:
//   CMAssosPage page({languageModule, savedResourceModule, templateId});
//   page.DoModal();
// The page owns its model (PageModel.h: rows, switches, the icon set chosen,
// texts, and the session with paths, scope and icon sets) and the controls that show it; the commands copy the controls
// into the model, change the model and show the change. Nothing reaches the
// registry before "Associate".
#include <windows.h>

#include <array>
#include <functional>
#include <string>

#include "assoc/RegistryStore.h"
#include "iconset/AdvComboBoxMod.h"
#include "listctrl/XListCtrl.h"
#include "page/DefaultApps.h"
#include "base/TextSource.h"
#include "page/AppModules_win.h"
#include "page/PageModel.h"
#include "res/resource.h"
#include "win/Dialog.h"
#include "win/Handles.h"

namespace brellin {

// The controls of the dialog templates (res/resource.h).
enum PageControlId : int {
    kIdList = IDC_FORMAT_LIST,
    kIdAdd = IDC_ADD,
    kIdAll = IDC_ALL,
    kIdNone = IDC_NONE,
    kIdVideo = IDC_VIDEO,
    kIdDelete = IDC_DELETE,
    kIdAssociate = IDC_ASSOCIATE,
    kIdRightMenuOpen = IDC_RIGHTMENU_OPEN,
    kIdRightMenuPlay = IDC_RIGHTMENU_PLAY,
    kIdDshowToMpc = IDC_DSHOW_TO_MPC,
    kIdIconSet = IDC_ICONSET,
};

// Opening a "Default apps…" target: ERROR_SUCCESS, or the system's error
// (ERROR_NOT_SUPPORTED when its handler class is missing).
unsigned long LaunchDefaultApps(const DefaultAppsTarget& target);

class CMAssosPage : public win::Dialog {
    // Before the controls, which point into its Type choices while they live.
    HICON m_hIcon = nullptr;
    SIZE m_templateSize{}; // the window at its start, at m_templateDpi
    UINT m_templateDpi = 96;
    PageModel m_model;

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
    // after the message, when there is no player. Model().m_lastReport then
    // tells what failed.
    bool WriteAssociations(ShellNotifier* shell = nullptr);
    // The message box after the walk when anything failed; nothing otherwise.
    void ShowAssociateReport();

    // "Default apps…" of the system menu: the target for this Windows and this
    // scope, and opening it through m_launchDefaultApps (tests replace it);
    // when that fails, a message box says so, with the system's reason.
    DefaultAppsTarget DefaultAppsPage() const;
    bool OpenDefaultApps();
    std::function<unsigned long(const DefaultAppsTarget&)> m_launchDefaultApps = LaunchDefaultApps;
    // What a row's format opens with now, for its hover text.
    std::wstring HoverText(int row);

    // What the page holds, as the controls showed it at the last command.
    const PageModel& Model() const { return m_model; }
    PageModel& Model() { return m_model; }

    CAdvComboBoxMod m_iconSetCombo;
    CXListCtrl m_list;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(win::DataExchange& dx) override;
    bool PreTranslateMessage(MSG& msg) override;
    bool OnCommand(WORD id, WORD code, HWND control) override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    // The texts of the language library, else of the program.
    static Catalogue LoadCatalogue(const TextSource& texts);
    void SetupColumns();
    // ListColumnWidths for the list as it is now.
    std::array<int, 4> ColumnWidths() const;
    void FitSwitchTexts();
    void OnDpiChanged(const RECT& suggested);
    // A page with a sizing frame grows but never shrinks below its template's
    // size (at the window's scale): its controls do not move.
    void LimitShrinking(MINMAXINFO& limits) const;
    // Model -> list: every row (start), one appended user row, the ticks.
    void ShowRows();
    void ShowUserRow(int row);
    void ShowTicks();
    // List -> model: the ticks and the user rows' cells.
    void ReadRows();
    // A list command: the cells go to the model first (a choice made in a
    // cell a moment ago with them), and the list shows the command's change
    // in one paint.
    void RunListCommand(const std::function<void()>& command);
    int RowCount() const;
    void AddDefaultAppsItem();
    void TrackHover();
    // Keys and the wheel may scroll another row under a resting mouse: the tip
    // goes, and the next mouse move measures the cell anew.
    void HideHoverTip();
    // Where the tooltip is about to show: below the mouse, unless that passes
    // the list's bottom (over the buttons); then above the row.
    void PlaceHoverTip(WINDOWPOS& pos);
    // The tooltip window with its two tools (the mouse's, the keyboard's),
    // made at its first use; false when it could not be made.
    bool EnsureHoverTip();
    // What a resting mouse learns, for the keyboard: after the tip's delay the
    // focused row's tip shows below its extension, while the list has the
    // focus. A key restarts the wait; the mouse moving ends it.
    void ScheduleKeyboardTip();
    void ShowKeyboardTip();
    void HideKeyboardTip();

    const PageTexts& Texts() const { return m_model.m_catalogue.m_texts; }
    // The message box caption the framework would give: the program's name.
    static constexpr wchar_t kMessageCaption[] = L"brellin";

    win::Window m_dshowToMpcButton;
    RegistryStore& m_registry;
    HMODULE m_templateModule; // the dialog templates lie in the program itself
    unsigned m_dialogTemplateId;
    // The hover tooltip, made at the first hover, and the cell it is for. Its
    // window is subclassed to place it; the object outlives the handle owner
    // declared after it, which destroys the window.
    class HoverTipWindow : public win::Window {
    public:
        explicit HoverTipWindow(CMAssosPage& page) : m_page(page) {}

    protected:
        LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

    private:
        CMAssosPage& m_page;
    };
    HoverTipWindow m_hoverTipWindow{*this};
    win::UniqueWindow m_hoverTip;
    int m_hoverRow = -1;
    int m_hoverColumn = -1;
    std::wstring m_hoverText;
    std::wstring m_keyboardTipText;
    bool m_keyboardTipShown = false;
    POINT m_keyboardTipCursor{}; // where the mouse was when the keyboard moved
};

} // namespace brellin
