/*
 * The main window of the viewer. It loads a file into the shared NIST facade, fills the value list
 * with file or record information, shows tabs built by BuildRecordTabs, and lays the selected
 * record's image over the tab control. LoadFile is the one loading path for the command line, File
 * > Open and drops. It resets the list, tabs and bitmap before filling anything, and after a
 * failure leaves them empty with radios and print items disabled. Tabs changed by the program are
 * changed under a QSignalBlocker, so OnTabSelChange runs only for the user's selections and keeps
 * currentTab_ in step.
 */
#include "app/lathmere_dlg.h"

#include "app/about_dlg.h"
#include "app/dialog_units.h"
#include "app/image_clipboard.h"
#include "app/image_control.h"
#include "app/info_lists.h"
#include "app/load_messages.h"
#include "app/options_dlg.h"
#include "app/overlay_painter.h"
#include "app/user_messages.h"
#include "app/viewer_icons.h"

#include "NIST.h"

#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lathmere::app {

// The caption with no file loaded; LoadFile appends " - " and the path.
const char* const main_caption = "Zantor Corvel - Lathmere";

namespace {

// The whole caption, this prefix included, is cut to this many characters.
constexpr int caption_limit = 1023;    // characters of the caption with a path in it
constexpr int min_window_width = 550;  // the window cannot be made smaller
constexpr int min_window_height = 300;
constexpr int min_pane_width = 250;    // neither the list nor the tabs get narrower
constexpr int tab_icon_size = 24;

}  // namespace

// "*.*" matches every file on Windows but only names with a dot here, so "All Files" says "*".
QStringList open_file_filters() {
    // The first filter is the one the dialog selects at first, so all files show by default.
    return {QStringLiteral("All Files (*)"), QStringLiteral("NIST Files (*.nst)"),
            QStringLiteral("NIST Files (*.eft)"), QStringLiteral("NIST Files (*.an2)")};
}

CLathmereDlg::CLathmereDlg(NIST& nist, const QByteArray& commandLinePath, QWidget* parent)
    : QMainWindow(parent), nist_(nist) {
    // Settings are read before any file loads, so a command-line file already honours
    // startTabProfileImage.
    settings_ = ReadSettings();
    // InsertTabs indexes this array by tab_label::icon, so this order decides which icon each
    // label value picks.
    tabIcons_ = {viewer_icon(viewer_image::eye), viewer_icon(viewer_image::fingerprint),
                 viewer_icon(viewer_image::head)};
    setWindowTitle(QString::fromLatin1(main_caption));
    setWindowIcon(viewer_icon(viewer_image::application));
    // The menu must exist before EnablePrintItems uses its actions, and the controls before
    // SetListColumns and the radio calls below.
    CreateMenu();
    CreateControls();
    SetListColumns();
    // Checking the radio from code emits no clicked signal, so the list is not filled here.
    fileInfo_->setChecked(true);
    EnableRadios(false);
    EnablePrintItems(false);
    // An empty path means no file argument; the file loads before drops are accepted.
    if (!commandLinePath.isEmpty()) LoadFile(commandLinePath);
    setAcceptDrops(true);
}

// Clearing here means the application's NIST holds no transaction once the window is gone.
CLathmereDlg::~CLathmereDlg() { nist_.Clear(); }

void CLathmereDlg::CreateMenu() {
    // Each action carries its menu_command in its data, which is how commandAction finds it again.
    auto add = [](QMenu* menu, const char* text, menu_command command) {
        QAction* action = menu->addAction(QString::fromUtf8(text));
        action->setData(static_cast<int>(command));
        return action;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    // The print actions are kept so EnablePrintItems can enable and disable them as files load.
    printImage_ = add(file, "&Print Image", ID_FILE_PRINT_IMAGE);
    printCard_ = add(file, "&Print Ten Print Card", ID_FILE_PRINT_TEN_PRINT_CARD);
    QAction* open = add(file, "&Open", ID_FILE_OPEN);
    open->setIcon(viewer_icon(viewer_image::open));
    open->setShortcut(QKeySequence::Open);
    connect(open, &QAction::triggered, this, &CLathmereDlg::OnFileOpen);

    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    connect(add(tools, "&Options", ID_TOOLS_OPTIONS), &QAction::triggered, this, &CLathmereDlg::OnOptions);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    add(help, "&Check for Updates", ID_HELP_CHECK_FOR_UPDATES)->setIcon(viewer_icon(viewer_image::update));
    QAction* about = add(help, "&About", ID_HELP_ABOUT);
    about->setIcon(viewer_icon(viewer_image::about));
    connect(about, &QAction::triggered, this, &CLathmereDlg::OnAbout);
}

QAction* CLathmereDlg::commandAction(menu_command command) const {
    // Only menus under the menu bar are searched, and the first action with a matching command
    // wins; null when none matches.
    for (QMenu* menu : menuBar()->findChildren<QMenu*>()) {
        for (QAction* action : menu->actions()) {
            if (action->data().toInt() == command) return action;
        }
    }
    return nullptr;
}

// The arrangement of the window template: the radio buttons above the list on the left, the
// tabs on the right from the top, both following the window's size.
void CLathmereDlg::CreateControls() {
    // Template coordinates are turned into pixels from the window font, so the layout scales with
    // it.
    const dialog_units du(font());

    fileInfo_ = new QRadioButton(QStringLiteral("File Info"));
    fileInfo_->setObjectName(QStringLiteral("fileInfoRadio"));
    recordInfo_ = new QRadioButton(QStringLiteral("Record Info"));
    recordInfo_->setObjectName(QStringLiteral("recordInfoRadio"));
    // The group keeps the two radios exclusive. They are wired on clicked, which only user clicks
    // emit, so setChecked from code refills nothing.
    auto* radios = new QButtonGroup(this);
    radios->addButton(fileInfo_);
    radios->addButton(recordInfo_);
    connect(fileInfo_, &QRadioButton::clicked, this, &CLathmereDlg::OnFileInfoClicked);
    connect(recordInfo_, &QRadioButton::clicked, this, &CLathmereDlg::OnRecordInfoClicked);

    list_ = new QTreeWidget;
    list_->setObjectName(QStringLiteral("valueList"));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setHeaderLabels({QStringLiteral("ID"), QStringLiteral("Description")});
    list_->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    tabControl_ = new QTabWidget;
    tabControl_->setObjectName(QStringLiteral("recordTabs"));
    tabControl_->setIconSize(QSize(tab_icon_size, tab_icon_size));
    tabControl_->setUsesScrollButtons(true);
    // Labels are kept whole and scroll buttons appear instead when the tabs do not fit.
    tabControl_->setElideMode(Qt::ElideNone);
    connect(tabControl_, &QTabWidget::currentChanged, this, &CLathmereDlg::OnTabSelChange);

    // The image lies over the tab control, placed by FitImageControl whenever the control or its
    // tab strip changes size.
    imageControl_ = new CImageControl(tabControl_);
    imageControl_->setObjectName(QStringLiteral("imageControl"));
    imageControl_->hide();
    // The strip is watched as well as the control, because the image's top depends on where the
    // strip ends.
    tabControl_->installEventFilter(this);
    tabControl_->tabBar()->installEventFilter(this);

    auto* radioRow = new QHBoxLayout;
    radioRow->setContentsMargins(0, 0, 0, 0);
    radioRow->setSpacing(du.x(20));
    radioRow->addWidget(fileInfo_);
    radioRow->addWidget(recordInfo_);
    radioRow->addStretch();

    auto* left = new QWidget;
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(du.y(4));
    leftColumn->addLayout(radioRow);
    leftColumn->addWidget(list_);
    left->setMinimumWidth(min_pane_width);
    tabControl_->setMinimumWidth(min_pane_width);

    auto* split = new QSplitter(Qt::Horizontal);
    split->setObjectName(QStringLiteral("InnerSplit"));
    split->setHandleWidth(du.x(3));
    split->setChildrenCollapsible(false);
    split->addWidget(left);
    split->addWidget(tabControl_);
    // Extra width on a resize goes to the tabs; the list keeps its width unless the splitter is
    // dragged.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({du.x(130), du.x(300)});

    auto* central = new QWidget;
    auto* frame = new QHBoxLayout(central);
    frame->setContentsMargins(du.x(7), du.y(7), du.x(7), du.y(4));
    frame->addWidget(split);
    setCentralWidget(central);

    setMinimumSize(min_window_width, min_window_height);
    // The menu bar's height is added on top, so the area below it gets the full 245 vertical
    // units.
    resize(du.x(447), du.y(245) + menuBar()->sizeHint().height());
}

// "ID" takes a fifth of the list and "Description" the rest; the ID column is never made
// narrower than its longest tag.
void CLathmereDlg::SetListColumns() {
    const dialog_units du(font());
    // The list's inner width comes from its starting splitter width, at least min_pane_width, less
    // the frame on both sides. For example, 250 and a 1-pixel frame give 248.
    const int clientWidth = std::max(du.x(130), min_pane_width) - 2 * list_->frameWidth();
    // The sample tag is meant to be as wide as any real tag, with 6 units of padding.
    const int widestTag = list_->fontMetrics().horizontalAdvance(QStringLiteral("99:999:m")) + du.x(6);
    const int fifth = clientWidth / 5;
    const int idWidth = std::max(fifth, widestTag);
    list_->setColumnWidth(0, idWidth);
    // When the fifth wins, the columns are 1 and 4 fifths. With 248 pixels that is 49 and 196,
    // leaving 3 pixels of rounding free.
    list_->setColumnWidth(1, idWidth == fifth ? 4 * fifth : clientWidth - idWidth);
}

void CLathmereDlg::EnablePrintItems(bool enabled) {
    printImage_->setEnabled(enabled);
    printCard_->setEnabled(enabled);
}

void CLathmereDlg::EnableRadios(bool enabled) {
    fileInfo_->setEnabled(enabled);
    recordInfo_->setEnabled(enabled);
}

void CLathmereDlg::ClearList() { list_->clear(); }

void CLathmereDlg::AppendRows(const std::vector<list_row>& rows) {
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const list_row& row : rows) items.append(new QTreeWidgetItem(QStringList{row.tag, row.value}));
    list_->addTopLevelItems(items);
}

// Tabs change here only on the program's behalf: the selection handler hears the user alone.
void CLathmereDlg::ClearTabs() {
    // removeTab does not delete the page widget, so each page is deleted here after it leaves the
    // control.
    const QSignalBlocker quiet(tabControl_);
    while (tabControl_->count() > 0) {
        QWidget* page = tabControl_->widget(0);
        tabControl_->removeTab(0);
        delete page;
    }
}

void CLathmereDlg::InsertTabs() {
    const QSignalBlocker quiet(tabControl_);
    for (int tab = 0; tab < tabs_.tabCount(); ++tab) {
        const tab_label& label = tabs_.label(tab);
        // no_icon gives an empty icon; any other value is an index into tabIcons_.
        const QIcon icon = label.icon == no_icon ? QIcon() : tabIcons_[static_cast<size_t>(label.icon)];
        tabControl_->insertTab(tab, new QWidget, icon, label.text);
    }
}

void CLathmereDlg::LoadFile(const QByteArray& path) {
    setWindowTitle(QStringLiteral("%1 - %2").arg(QString::fromLatin1(main_caption), QFile::decodeName(path))
                       .left(caption_limit));
    const int status = nist_.LoadNISTFile(path.constData());
    ClearList();
    // Everything on show is reset before the status is looked at. tabs_ becomes an empty table, so
    // FitImageControl and the handlers see no tabs on the failure path.
    currentTab_ = 0;
    ClearTabs();
    tabs_ = record_tab_table();
    ClearShownBitmap();

    // On failure the facade is cleared and nothing else is shown; radios and print items stay
    // disabled until a later load succeeds.
    if (status != 0) {
        shownRecord_ = {0, 0};
        ShowUserMessage({this, QStringLiteral("Lathmere"), load_failure_message(status, path)});
        EnableRadios(false);
        nist_.Clear();
        EnablePrintItems(false);
        return;
    }

    EnablePrintItems(true);
    // setChecked emits no clicked signal, so the file information is filled explicitly on the next
    // line.
    fileInfo_->setChecked(true);
    FillFileInfoList();
    tabs_ = BuildRecordTabs(nist_);
    InsertTabs();
    if (tabs_.tabCount() > 0) {
        // Without the setting the first tab stays current. With it, the blocked change keeps
        // OnTabSelChange from running, so the image is shown once, below.
        if (settings_.startTabProfileImage) {
            const QSignalBlocker quiet(tabControl_);
            tabControl_->setCurrentIndex(tabs_.startTab);
            currentTab_ = tabs_.startTab;
        }
        ShowRecordImage(tabs_.tabRecordType(currentTab_), tabs_.tabRecordIndex(currentTab_));
    } else {
        // With no tabs there is no record to show.
        shownRecord_ = {0, 0};
    }
    EnableRadios(true);
}

void CLathmereDlg::FillFileInfoList() { AppendRows(file_info_rows(nist_)); }

void CLathmereDlg::FillRecordInfoList(int recordType, int recordIndex) {
    AppendRows(record_info_rows(nist_, recordType, recordIndex));
}

// The overlay colours are read here, so a change in Tools > Options shows from the next image on.
void CLathmereDlg::ShowRecordImage(int recordType, int recordIndex) {
    shownRecord_ = {recordType, recordIndex};
    // The overlay colours are taken from settings_ now, at every image shown.
    shown_ = RecordImageWithOverlays(nist_, recordType, recordIndex, overlay_colours_of(settings_));
    imageControl_->setPicture(shown_.image);
    FitImageControl();
}

void CLathmereDlg::ClearShownBitmap() {
    shown_ = shown_bitmap();
    imageControl_->setPicture(QImage());
    FitImageControl();
}

void CLathmereDlg::FitImageControl() {
    if (!tabControl_ || !imageControl_) return;
    const int selected = tabControl_->currentIndex();
    // The image shows only for a valid tab whose record type is nonzero and whose picture is not
    // null.
    const bool showing = selected >= 0 && selected < tabs_.tabCount() && tabs_.tabRecordType(selected) != 0 &&
                         !shown_.image.isNull();
    const QTabBar* strip = tabControl_->tabBar();
    // Tab 0's rectangle in tab control coordinates: its bottom + 1 is where the strip ends and its
    // height is the item height. It is used only when showing, so tabs exist.
    const QRect item = strip->tabRect(0).translated(strip->pos());
    const QRect place =
        showing ? image_control_rect(tabControl_->size(), item.bottom() + 1, item.height(), shown_.image.size()) : QRect();
    imageControl_->setGeometry(place);
    // An empty rectangle hides the control. Raising keeps it above the tab control's page area.
    imageControl_->setVisible(!place.isEmpty());
    if (!place.isEmpty()) imageControl_->raise();
}

bool CLathmereDlg::eventFilter(QObject* watched, QEvent* event) {
    const bool placeChanged = event->type() == QEvent::Resize || event->type() == QEvent::Move;
    if (placeChanged && (watched == tabControl_ || (tabControl_ && watched == tabControl_->tabBar()))) FitImageControl();
    // The event is only observed; it still goes on to its target.
    return QMainWindow::eventFilter(watched, event);
}

void CLathmereDlg::contextMenuEvent(QContextMenuEvent* event) {
    // Every context menu in the window comes here, and OnContextMenu keeps only those over the
    // image.
    OnContextMenu(event->globalPos());
    event->accept();
}

// The edges of the image belong to it.
void CLathmereDlg::OnContextMenu(const QPoint& globalPos) {
    if (!imageControl_->isVisible()) return;
    const QPoint topLeft = imageControl_->mapToGlobal(QPoint(0, 0));
    // One pixel is added to each side so the right and bottom edges count. For example, a 100 x 50
    // image at x 10 accepts x up to 110.
    const QRect area(topLeft, imageControl_->size() + QSize(1, 1));
    if (!area.contains(globalPos)) return;

    QMenu menu(this);
    menu.addAction(QStringLiteral("Copy to clipboard"))->setData(static_cast<int>(ID_COPY_TO_CLIPBOARD));
    menu.addAction(QStringLiteral("Save as original format"))->setData(static_cast<int>(ID_SAVE_ORIGINAL_FORMAT));
    const QAction* chosen = menu.exec(globalPos);
    if (!chosen) return;
    // Any chosen action other than copy is the save action.
    if (chosen->data().toInt() == ID_COPY_TO_CLIPBOARD)
        OnCopyToClipboard();
    else
        SaveStoredImage();
}

void CLathmereDlg::OnCopyToClipboard() { CopyShownBitmap(shown_); }

// The stored bytes of the record on show, under the name the user gives as it is; a failed write
// is not reported.
void CLathmereDlg::SaveStoredImage() {
    // The record is taken from currentTab_, the tab last selected.
    if (tabs_.tabCount() == 0) return;
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted) return;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return;
    // The name is encoded to local 8-bit for the facade, and the result of the save is ignored.
    nist_.SaveBinaryImage(tabs_.tabRecordType(currentTab_), tabs_.tabRecordIndex(currentTab_),
                          QFile::encodeName(chosen.first()).constData());
}

void CLathmereDlg::OnFileInfoClicked() {
    ClearList();
    FillFileInfoList();
}

void CLathmereDlg::OnRecordInfoClicked() {
    ClearList();
    // With no tabs the list stays empty.
    if (tabs_.tabCount() > 0) FillRecordInfoList(tabs_.tabRecordType(currentTab_), tabs_.tabRecordIndex(currentTab_));
}

void CLathmereDlg::OnTabSelChange(int index) {
    // Index -1 arrives when the control has no tab, and it is ignored like any index outside the
    // table.
    if (index < 0 || index >= tabs_.tabCount()) return;
    currentTab_ = index;
    const int type = tabs_.tabRecordType(index);
    const int recordIndex = tabs_.tabRecordIndex(index);
    // The list follows the tab only while Record Info is chosen; the file information stays as it
    // is.
    if (recordInfo_->isChecked()) {
        ClearList();
        FillRecordInfoList(type, recordIndex);
    }
    ShowRecordImage(type, recordIndex);
}

void CLathmereDlg::OnFileOpen() {
    QFileDialog dialog(this);
    // Only an existing file can be chosen.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(open_file_filters());
    if (dialog.exec() != QDialog::Accepted) return;
    const QStringList chosen = dialog.selectedFiles();
    // The chosen name goes to LoadFile in the local 8-bit encoding that the facade receives.
    if (!chosen.isEmpty()) LoadFile(QFile::encodeName(chosen.first()));
}

void CLathmereDlg::OnAbout() {
    CAboutDlg about(this);
    about.exec();
}

// The new settings are stored by the dialog; the image on show keeps its colours.
void CLathmereDlg::OnOptions() {
    optionsDlg options(settings_, this);
    // settings_ changes only on OK; the next ShowRecordImage uses the new colours.
    if (options.exec() == QDialog::Accepted) settings_ = options.settings();
}

void CLathmereDlg::dragEnterEvent(QDragEnterEvent* event) {
    // Any drag carrying URLs is accepted here; the number of files and their kind are checked at
    // the drop.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// Only a single dropped file is opened; a selection of several is ignored.
void CLathmereDlg::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1) return;
    const QString path = urls.first().toLocalFile();
    // toLocalFile gives an empty string for a URL that is not a local file, and such a drop is
    // ignored.
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    LoadFile(QFile::encodeName(path));
}

}  // namespace lathmere::app
