// The main window: the value list on the left, one tab per image record on the right, the menu,
// and the three ways a transaction file comes in (command line, File > Open, a dropped file).
// It only arranges and reacts: tabs, rows and labels come from plain functions.
#pragma once

#include "app/record_image.h"
#include "app/record_tabs.h"
#include "app/viewer_settings.h"

#include <QByteArray>
#include <QIcon>
#include <QMainWindow>

#include <array>
#include <utility>
#include <vector>

class NIST;
class QAction;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

namespace lathmere::app {

class CImageControl;
struct list_row;

// Menu commands, numbered as the program has always numbered them.
enum menu_command {
    ID_FILE_OPEN = 32771,
    ID_HELP_ABOUT = 32773,
    ID_HELP_CHECK_FOR_UPDATES = 32774,
    ID_FILE_PRINT_IMAGE = 32775,
    ID_FILE_PRINT_TEN_PRINT_CARD = 32776,
    ID_TOOLS_OPTIONS = 32777,
};

// Commands of the context menu over the image.
enum image_command { ID_COPY_TO_CLIPBOARD = 1, ID_SAVE_ORIGINAL_FORMAT = 2 };

// Caption of the window before any file is loaded.
extern const char* const main_caption;

// Name filters of File > Open, the first one selected at first.
QStringList open_file_filters();

class CLathmereDlg : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window over the program's facade; loads `commandLinePath` (file-system bytes)
    // when it is not empty.
    CLathmereDlg(NIST& nist, const QByteArray& commandLinePath, QWidget* parent = nullptr);
    ~CLathmereDlg() override;

    // Loads the transaction file named by `path` (bytes as the file system takes them) and
    // rebuilds the window; a failure is told in a message box and leaves the window empty.
    void LoadFile(const QByteArray& path);

    // The menu item of a command.
    QAction* commandAction(menu_command command) const;
    // Tab whose record the record information refers to, and the tab table of the last load.
    int currentTab() const { return currentTab_; }
    int tabCount() const { return tabs_.tabCount(); }
    const record_tab_table& tabTable() const { return tabs_; }
    // Type and index of the record whose image is on show; type 0 when none.
    std::pair<int, int> shownRecord() const { return shownRecord_; }
    // The bitmap on show, overlay included; a null image when none.
    const shown_bitmap& shownBitmap() const { return shown_; }
    // The settings as read at start and changed by Tools > Options.
    const viewer_settings& settings() const { return settings_; }

    // Context menu at a point in screen coordinates: shown only over the image, then the chosen
    // command carried out.
    void OnContextMenu(const QPoint& globalPos);
    // The two commands of that menu.
    void OnCopyToClipboard();
    void SaveStoredImage();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateMenu();
    void CreateControls();
    void SetListColumns();
    void EnablePrintItems(bool enabled);
    void EnableRadios(bool enabled);
    void ClearList();
    void AppendRows(const std::vector<list_row>& rows);
    void ClearTabs();
    void InsertTabs();

    void FillFileInfoList();
    void FillRecordInfoList(int recordType, int recordIndex);
    void ShowRecordImage(int recordType, int recordIndex);
    void ClearShownBitmap();
    void FitImageControl();

    void OnFileOpen();
    void OnAbout();
    void OnOptions();
    void OnFileInfoClicked();
    void OnRecordInfoClicked();
    void OnTabSelChange(int index);

    NIST& nist_;
    viewer_settings settings_;
    std::array<QIcon, 3> tabIcons_;  // eye, fingerprint, head
    record_tab_table tabs_;
    int currentTab_ = 0;
    std::pair<int, int> shownRecord_{0, 0};
    shown_bitmap shown_;

    QTreeWidget* list_ = nullptr;         // 1000
    QTabWidget* tabControl_ = nullptr;    // 1001
    CImageControl* imageControl_ = nullptr;  // 1002, over the tab control
    QRadioButton* fileInfo_ = nullptr;    // 1003
    QRadioButton* recordInfo_ = nullptr;  // 1004
    QAction* printImage_ = nullptr;
    QAction* printCard_ = nullptr;
};

}  // namespace lathmere::app
