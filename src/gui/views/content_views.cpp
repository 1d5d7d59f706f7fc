// SPDX-License-Identifier: GPL-3.0-or-later
// The item views: month calendar with the chosen day's items, the list of
// new items, the viewer and the Template box. The behaviour lives in
// ContentState; this file wires widgets to it and shows what it says.
#include "gui/views/content_views.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTabWidget>
#include <QTextCharFormat>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <fstream>
#include <functional>

#include "core/base/clock.h"
#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/storage/secret_box.h"
#include "core/storage/tdm.h"
#include "core/views/content_state.h"
#include "core/views/viewer_rules.h"
#include "gui/shell/colour_scheme.h"
#include "gui/shell/texts.h"
#include "gui/views/day_list_model.h"
#include "gui/views/item_viewer.h"
#include "gui/views/new_items_model.h"
#include "gui/views/viewer_schemes.h"

namespace pw {

namespace {

constexpr char kLogLocation[] = "ContentViews";

QDate ToQDate(DayNumber day) {
    const Ymd ymd = YmdFromDay(day);
    return QDate(ymd.year, ymd.month, ymd.day);
}

DayNumber ToDay(const QDate& date) {
    return DayFromYmd(date.year(), date.month(), date.day());
}

std::string WithSlash(const QString& folder) {
    return WithTrailingSlash(folder.toStdString());
}

// Enter and Space move to the next entry, as the Down key does.
class NextEntryKeys : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) return false;
        auto* list = static_cast<QListView*>(watched);
        const int next = list->currentIndex().isValid() ? list->currentIndex().row() + 1 : 0;
        QAbstractItemModel* model = list->model();
        if (next >= model->rowCount() && model->canFetchMore({})) model->fetchMore({});
        if (next < model->rowCount()) list->setCurrentIndex(model->index(next, 0));
        return true;
    }
};

// Tells of a mouse press (on a list's viewport) and of a focus that does not
// come from the mouse (on the list).
class ListWatcher : public QObject {
  public:
    ListWatcher(QObject* parent, std::function<void()> onPress,
                std::function<void()> onKeyFocus = nullptr)
        : QObject(parent), onPress_(std::move(onPress)), onKeyFocus_(std::move(onKeyFocus)) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress && onPress_) onPress_();
        if (event->type() == QEvent::FocusIn && onKeyFocus_ &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason)
            onKeyFocus_();
        return false;
    }

  private:
    std::function<void()> onPress_;
    std::function<void()> onKeyFocus_;
};

// Tells when the application's or the widget's palette changed (a desktop
// switching to dark), once the widget has handled the change itself (the
// calendar sets its buttons' colours anew then).
class PaletteWatcher : public QObject {
  public:
    PaletteWatcher(QObject* parent, std::function<void()> onChange)
        : QObject(parent), onChange_(std::move(onChange)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool changed = watched == QCoreApplication::instance()
                                 ? event->type() == QEvent::ApplicationPaletteChange
                                 : event->type() == QEvent::PaletteChange;
        // One answer to a burst of changes.
        if (changed && !pending_) {
            pending_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    pending_ = false;
                    onChange_();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

  private:
    std::function<void()> onChange_;
    bool pending_ = false;
};

}  // namespace

struct ContentViews::Impl : public ContentViewsHost {
    ContentViews& owner;
    TDM& dm;
    std::string home;  // with a trailing "/"
    ContentState state;

    QWidget* calendarTab = nullptr;
    QWidget* listTab = nullptr;
    QCalendarWidget* calendar = nullptr;
    QListView* calendarList = nullptr;
    QListView* retrievedListBox = nullptr;
    QLineEdit* listSearch = nullptr;
    QWebEngineView* viewer = nullptr;
    CalendarColours colours;
    QComboBox* templateBox = nullptr;
    DayListModel* dayModel = nullptr;
    NewItemsModel* newItemsModel = nullptr;
    // Set while the program itself changes a selection, so the lists'
    // events do not take it for the user's choice.
    bool selecting = false;
    // Set while a list takes the focus without a click.
    bool focusArriving = false;
    // The entry shown when the mouse went down on a list.
    int32_t shownAtPress = -1;
    std::function<bool()> commandsBlocked;
    QList<QAction*> listMenuActions;

    Impl(ContentViews& views, TDM& dataModule, const QString& homeFolder)
        : owner(views), dm(dataModule), home(WithSlash(homeFolder)), state(dataModule, *this) {}

    ~Impl() override { dm.RetrievedItems().OnChanged = nullptr; }

    // Runs a handler of a user action; a failure of the data module becomes a
    // log line and the views stay as they were.
    void Guarded(const std::function<void()>& action) {
        try {
            action();
        } catch (const std::exception& e) {
            dm.Log(std::string("Item views: ") + e.what(), 0, kLogLocation);
        }
    }

    // ---- ContentViewsHost ----

    void RepaintCalendar() override {
        calendar->setDateTextFormat(QDate(), QTextCharFormat());
        const QDate first(calendar->yearShown(), calendar->monthShown(), 1);
        for (QDate date = first; date.month() == first.month(); date = date.addDays(1)) {
            const DayHighlight highlight = state.CalendarGetHighlight(ToDay(date));
            if (highlight == DayHighlight::None) continue;
            QTextCharFormat format;
            const bool unviewed = highlight == DayHighlight::Unviewed;
            format.setForeground(unviewed ? colours.unviewedText : colours.viewedText);
            format.setBackground(unviewed ? colours.unviewedTint : colours.viewedTint);
            format.setFontWeight(QFont::Bold);
            calendar->setDateTextFormat(date, format);
        }
    }

    void DayViewChanged() override {
        selecting = true;
        dayModel->Reset();
        Select(calendarList, dayModel, state.CalendarCurrent());
        selecting = false;
    }

    void SelectCalendarItem(int32_t id) override {
        selecting = true;
        Select(calendarList, dayModel, id);
        selecting = false;
    }

    void SelectListItem(int32_t id) override {
        selecting = true;
        Select(retrievedListBox, newItemsModel, id);
        selecting = false;
    }

    static void Select(QListView* list, ItemListModel* model, int32_t id) {
        const int row = id == -1 ? -1 : model->RowOf(id);
        if (row < 0) {
            list->selectionModel()->clearCurrentIndex();
            list->clearSelection();
        } else {
            list->setCurrentIndex(model->index(row, 0));
        }
    }

    std::string TemplateFile() const {
        return TemplateFolderPath() + templateBox->currentText().toStdString() + ".xsl";
    }

    void ShowItem(const std::string& output) override {
        WriteAndShow(DeclareUtf8(ViewerOutputText(output, TemplateFile(), dm.Settings().Filter)));
    }

    // Writes the output file and shows it through the item scheme.
    void WriteAndShow(const std::string& text) {
        const std::string path = home + kOutputFileName;
        {
            std::ofstream file(path, std::ios::binary | std::ios::trunc);
            if (!file) return;
            file.write(text.data(), static_cast<std::streamsize>(text.size()));
            if (!file) return;
        }
        const GlobalSettings& s = dm.Settings();
        ShowItemFile(viewer, path,
                     ViewerPlaces(home, s.FeaturePathName, s.SupportPathName, s.TemplatePathName,
                                  {SecretBox::DefaultKeyFile()}),
                     s.LoadRemoteImages);
    }

    // ---- Widgets ----

    void Build(QWidget* parent) {
        calendarTab = new QWidget(parent);
        calendarTab->setObjectName("CalendarTab");
        calendarList = new QListView(calendarTab);
        calendarList->setObjectName("CalendarList");
        calendarList->setAccessibleName(ContentViews::tr("Items of the day"));
        calendar = new QCalendarWidget(calendarTab);
        calendar->setObjectName("Calendar");
        calendar->setAccessibleName(ContentViews::tr("Calendar"));
        auto* calendarLayout = new QVBoxLayout(calendarTab);
        calendarLayout->setContentsMargins(0, 0, 0, 0);
        calendarLayout->addWidget(calendarList, 1);
        calendarLayout->addWidget(calendar, 0);

        listTab = new QWidget(parent);
        listTab->setObjectName("ListTab");
        retrievedListBox = new QListView(listTab);
        retrievedListBox->setObjectName("RetrievedListBox");
        retrievedListBox->setAccessibleName(ContentViews::tr("Retrieved items"));
        listSearch = new QLineEdit(listTab);
        listSearch->setObjectName("ListSearch");
        listSearch->setPlaceholderText(gui_text::Tr(gui_text::kListSearchHint));
        listSearch->setClearButtonEnabled(true);
        auto* listLayout = new QVBoxLayout(listTab);
        listLayout->setContentsMargins(0, 0, 0, 0);
        listLayout->addWidget(listSearch);
        listLayout->addWidget(retrievedListBox);
        QWidget::setTabOrder(listSearch, retrievedListBox);

        viewer = CreateViewer(QString::fromStdString(home), parent);
        templateBox = new QComboBox(parent);
        templateBox->setObjectName("Template");
        templateBox->setFixedWidth(145);

        StyleCalendar();
        dayModel = new DayListModel(state, calendarList);
        dayModel->SetBaseFont(calendarList->font());
        newItemsModel = new NewItemsModel(dm.RetrievedItems(), retrievedListBox);
        newItemsModel->SetDateFormat([this] { return dm.Settings().DateFormat; });
        newItemsModel->SetBaseFont(retrievedListBox->font());
        for (QListView* list : {calendarList, retrievedListBox}) {
            list->setContextMenuPolicy(Qt::CustomContextMenu);
            QObject::connect(list, &QWidget::customContextMenuRequested, list,
                             [this, list](const QPoint& at) { ShowListMenu(list, at); });
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            list->setEditTriggers(QAbstractItemView::NoEditTriggers);
            list->setUniformItemSizes(true);
            list->installEventFilter(new NextEntryKeys(list));
        }
        calendarList->setModel(dayModel);
        retrievedListBox->setModel(newItemsModel);
    }

    void StyleCalendar() {
        calendar->setFirstDayOfWeek(Qt::Sunday);
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
        calendar->setGridVisible(false);
        ColourCalendar();
        // The application tells of a new palette; a palette set on the
        // window or the calendar reaches the calendar alone.
        auto* watcher = new PaletteWatcher(calendar, [this] { FollowPalette(); });
        calendar->installEventFilter(watcher);
        QCoreApplication::instance()->installEventFilter(watcher);
    }

    // The desktop's palette: the calendar's own is held by its style sheet.
    QPalette DesktopPalette() const { return QApplication::palette(calendar); }

    // The calendar's colours from the palette: a dark desktop gets the
    // classic hues lightened until they read on its background.
    void ColourCalendar() {
        colours = CalendarColoursFor(DesktopPalette());
        QTextCharFormat dayNames;
        dayNames.setForeground(colours.dayNames);
        dayNames.setBackground(colours.background);
        calendar->setHeaderTextFormat(dayNames);
        QTextCharFormat weekend;
        weekend.setForeground(colours.weekend);
        calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
        calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
        if (auto* view = calendar->findChild<QAbstractItemView*>()) {
            QPalette p = view->palette();
            p.setColor(QPalette::Highlight, colours.selected);
            p.setColor(QPalette::HighlightedText, colours.selectedText);
            view->setPalette(p);
        }
        // The month and year sit on the calendar's own background, not on the
        // style's highlight, so their blue reads in both schemes. The calendar
        // sets its buttons' palette itself, hence a style sheet.
        const QString sheet = QString(
                                  "#qt_calendar_navigationbar { background-color: %1; }"
                                  "#qt_calendar_navigationbar QToolButton { color: %2; }")
                                  .arg(colours.background.name(), colours.monthTitle.name());
        if (calendar->styleSheet() != sheet) calendar->setStyleSheet(sheet);
    }

    void Connect() {
        QObject::connect(calendar, &QCalendarWidget::selectionChanged, &owner, [this] {
            if (!selecting)
                Guarded([this] { state.CalendarChange(ToDay(calendar->selectedDate())); });
        });
        // Paging to another month chooses the same day there, so the colours
        // and the day list follow the page shown.
        QObject::connect(calendar, &QCalendarWidget::currentPageChanged, &owner,
                         [this](int year, int month) {
                             const QDate chosen = calendar->selectedDate();
                             if (chosen.year() == year && chosen.month() == month) return;
                             const QDate first(year, month, 1);
                             calendar->setSelectedDate(
                                 first.addDays(std::min(chosen.day(), first.daysInMonth()) - 1));
                         });
        auto onDayEntry = [this](const QModelIndex& index) {
            if (selecting || focusArriving || !index.isValid()) return;
            const int32_t id = index.data(kItemIdRole).toInt();
            Guarded([this, id] { state.CalendarListBoxClick(id); });
        };
        auto onListEntry = [this](const QModelIndex& index) {
            if (selecting || focusArriving || !index.isValid()) return;
            const int32_t id = index.data(kItemIdRole).toInt();
            Guarded([this, id] { state.RetrievedListBoxClick(id); });
        };
        QObject::connect(calendarList->selectionModel(), &QItemSelectionModel::currentChanged,
                         &owner, onDayEntry);
        QObject::connect(retrievedListBox->selectionModel(), &QItemSelectionModel::currentChanged,
                         &owner, onListEntry);
        // A click on the entry already shown shows it again (the viewer may
        // have gone on to a link); a click on another one shows that, once.
        QObject::connect(calendarList, &QListView::clicked, &owner, [this](const QModelIndex& i) {
            if (!i.isValid()) return;
            const int32_t id = i.data(kItemIdRole).toInt();
            Guarded([this, id] {
                if (id == shownAtPress)
                    state.ReshowCurrentItem(kCalendarTab);
                else
                    state.CalendarListBoxClick(id);
            });
        });
        QObject::connect(retrievedListBox, &QListView::clicked, &owner,
                         [this](const QModelIndex& i) {
                             if (!i.isValid()) return;
                             const int32_t id = i.data(kItemIdRole).toInt();
                             Guarded([this, id] {
                                 if (id == shownAtPress)
                                     state.ReshowCurrentItem(kListTab);
                                 else
                                     state.RetrievedListBoxClick(id);
                             });
                         });
        calendarList->viewport()->installEventFilter(
            new ListWatcher(calendarList, [this] { shownAtPress = state.ShownCalendarItem(); }));
        retrievedListBox->viewport()->installEventFilter(
            new ListWatcher(retrievedListBox, [this] { shownAtPress = state.ShownListItem(); }));
        // A list that gets the focus without a click (a tab switch, the Tab
        // key) makes its first row current by itself: that is no choice, so
        // nothing is shown or marked seen.
        auto focusWatch = [this](QListView* list, ItemListModel* model, bool calendarSide) {
            list->installEventFilter(new ListWatcher(list, nullptr, [=, this] {
                focusArriving = true;
                QTimer::singleShot(0, list, [=, this] {
                    focusArriving = false;
                    selecting = true;
                    Select(list, model,
                           calendarSide ? state.CalendarCurrent() : state.ListCurrent());
                    selecting = false;
                });
            }));
        };
        focusWatch(calendarList, dayModel, true);
        focusWatch(retrievedListBox, newItemsModel, false);

        dm.RetrievedItems().OnChanged = [this] { RefreshList(); };
        QObject::connect(listSearch, &QLineEdit::textChanged, &owner, [this](const QString& text) {
            selecting = true;
            newItemsModel->SetFilter(text);
            Select(retrievedListBox, newItemsModel, state.ListCurrent());
            selecting = false;
        });
        QObject::connect(templateBox, &QComboBox::currentIndexChanged, &owner, [this](int index) {
            // TemplateChange: the next item shown uses the new template.
            if (index < 0) return;
            dm.Settings().TemplateName = templateBox->currentText().toStdString();
            // The item on show follows the template at once.
            Guarded([this] { state.ReshowShownItem(); });
        });
        auto* page = static_cast<ViewerPage*>(viewer->page());
        QObject::connect(page, &ViewerPage::InternalCommand, &owner,
                         [this](const QString& command) { RunCommand(command); });
    }

    // ---- Marks and the lists' context menu ----

    struct Entry {
        int32_t id = -1;
        int32_t bookmark = -1;
        DayNumber date = 0;
        int32_t viewed = 0;
    };

    Entry EntryAt(const QListView* list, const QModelIndex& index) const {
        if (!index.isValid()) return {};
        const int32_t id = index.data(kItemIdRole).toInt();
        if (list == retrievedListBox) {
            if (const RetrievedListRow* r = dm.RetrievedItems().Find(id))
                return {id, r->Content_Id, r->Content_Date, r->Viewed};
            return {};
        }
        for (const RetrievedRow& r : state.DayRows())
            if (r.id == id) return {id, r.Content_Id, r.Content_Date, r.Viewed};
        return {};
    }

    // The calendar's colours, the day's list and the list of new items
    // after marks changed under them.
    void AfterMarks() {
        state.Rebuild();
        RefreshList();
    }

    int32_t Marked(const std::function<int32_t()>& mark) {
        int32_t count = 0;
        Guarded([&] {
            count = mark();
            AfterMarks();
        });
        return count;
    }

    void OpenEntry(QListView* list, const QModelIndex& index) {
        if (list->currentIndex() == index) {
            Guarded([&] {
                state.ReshowCurrentItem(list == retrievedListBox ? kListTab : kCalendarTab);
            });
        } else {
            list->setCurrentIndex(index);
        }
    }

    // Open, mark seen or new, the bookmark in the tree, then the window's
    // commands; shown without a loop of its own.
    void ShowListMenu(QListView* list, QPoint at) {
        QModelIndex index = list->indexAt(at);
        if (!index.isValid()) {
            // The keyboard asks for the menu of the current entry.
            index = list->currentIndex();
            if (index.isValid()) at = list->visualRect(index).center();
        }
        const Entry entry = EntryAt(list, index);
        auto* menu = new QMenu(list);
        menu->setObjectName("ItemListMenu");
        menu->setAttribute(Qt::WA_DeleteOnClose);
        const bool chosen = entry.id >= 0;
        QAction* open = menu->addAction(gui_text::Tr(gui_text::kItemOpen));
        open->setObjectName("ItemOpen");
        open->setEnabled(chosen);
        QObject::connect(open, &QAction::triggered, list,
                         [this, list, index = QPersistentModelIndex(index)] {
                             if (index.isValid()) OpenEntry(list, index);
                         });
        QAction* mark = menu->addAction(
            gui_text::Tr(entry.viewed ? gui_text::kItemMarkNew : gui_text::kItemMarkSeen));
        mark->setObjectName("ItemMark");
        mark->setEnabled(chosen);
        QObject::connect(mark, &QAction::triggered, list, [this, entry] {
            Marked([&] { return dm.SetViewed({{entry.id, entry.date}}, entry.viewed ? 0 : 1); });
        });
        QAction* bookmark = menu->addAction(gui_text::Tr(gui_text::kItemShowBookmark));
        bookmark->setObjectName("ItemShowBookmark");
        bookmark->setEnabled(chosen);
        QObject::connect(bookmark, &QAction::triggered, list,
                         [this, entry] { emit owner.BookmarkRequested(entry.bookmark); });
        if (!listMenuActions.isEmpty()) {
            menu->addSeparator();
            menu->addActions(listMenuActions);
        }
        menu->popup(list->viewport()->mapToGlobal(at));
    }

    // Shows the list of new items again in its sorted order, keeping the
    // chosen entry.
    void RefreshList() {
        selecting = true;
        newItemsModel->Reset();
        Select(retrievedListBox, newItemsModel, state.ListCurrent());
        selecting = false;
    }

    void RunCommand(const QString& command) {
        if (command == "WN") {
            if (!commandsBlocked || !commandsBlocked()) owner.ShowWhatsNew();
        } else if (command == "CONTINUE") {
            Guarded([this] { state.ReshowCurrentItem(ActiveTab()); });
        } else {
            emit owner.Command(command);
        }
    }

    // The tab the user looks at: the page of the tab widget that holds the
    // views, else whichever of the two is visible.
    int ActiveTab() const {
        for (QWidget* w = calendarTab->parentWidget(); w != nullptr; w = w->parentWidget()) {
            auto* tabs = qobject_cast<QTabWidget*>(w);
            if (tabs == nullptr) continue;
            QWidget* current = tabs->currentWidget();
            if (current == nullptr) return -1;
            if (current == calendarTab || current->isAncestorOf(calendarTab)) return kCalendarTab;
            if (current == listTab || current->isAncestorOf(listTab)) return kListTab;
            return -1;
        }
        if (calendarTab->isVisible()) return kCalendarTab;
        if (listTab->isVisible()) return kListTab;
        return -1;
    }

    // ---- Templates ----

    std::string TemplateFolderPath() const {
        return TemplateFolder(home, dm.Settings().TemplatePathName);
    }

    // A template folder without templates gets the ones the program brings.
    void ProvideTemplates() {
        const std::string folder = TemplateFolderPath();
        if (!DiscoverTemplates(folder).empty()) return;
        if (!ForceFolders(folder)) {
            dm.Log("Cannot create the template folder " + folder, 0, kLogLocation);
            return;
        }
        const QDir bundled(":/templates");
        for (const QString& name : bundled.entryList({"*.xsl"}, QDir::Files)) {
            const QString target = QString::fromStdString(folder) + name;
            if (!QFile::copy(bundled.filePath(name), target)) {
                dm.Log("Cannot copy the template " + name.toStdString() + " to " + folder, 0,
                       kLogLocation);
                continue;
            }
            QFile::setPermissions(
                target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        }
    }

    void FillTemplates() {
        const std::vector<std::string> names = DiscoverTemplates(TemplateFolderPath());
        const QSignalBlocker quiet(templateBox);
        templateBox->clear();
        for (const std::string& name : names) templateBox->addItem(QString::fromStdString(name));
        templateBox->setCurrentIndex(SelectTemplate(names, ChosenTemplate()));
    }

    // The user's template, else (an empty TemplateName: none chosen yet) the
    // one that suits the desktop, Midnight on a dark one.
    std::string ChosenTemplate() const {
        const std::string& name = dm.Settings().TemplateName;
        return name.empty() ? DesktopTemplateName(DesktopPalette()).toStdString() : name;
    }

    // A desktop that turns dark or light: the calendar, the program's pages
    // and, while the user chose none, the template follow it.
    void FollowPalette() {
        ColourCalendar();
        RepaintCalendar();
        SetViewerScheme(viewer->page(), DesktopPalette());
        if (!dm.Settings().TemplateName.empty() || templateBox->count() == 0) return;
        const int index = templateBox->findText(QString::fromStdString(ChosenTemplate()));
        if (index < 0 || index == templateBox->currentIndex()) return;
        {
            const QSignalBlocker quiet(templateBox);
            templateBox->setCurrentIndex(index);
        }
        Guarded([this] { state.ReshowShownItem(); });
    }
};

ContentViews::ContentViews(TDM& dm, const QString& homeFolder, QWidget* parent)
    : QObject(parent), impl_(std::make_unique<Impl>(*this, dm, homeFolder)) {
    LoadViewResources();
    InstallViewerSchemes(QWebEngineProfile::defaultProfile(),
                         QString::fromStdString(dm.Settings().FeatureServer));
    SetTemplateFallbackLog(QWebEngineProfile::defaultProfile(),
                           [&dm](const std::string& text) { dm.Log(text, 1, kLogLocation); });
    impl_->Build(parent);
    impl_->Connect();
}

ContentViews::~ContentViews() {
    SetTemplateFallbackLog(QWebEngineProfile::defaultProfile(), {});
}

QWidget* ContentViews::CalendarTab() const {
    return impl_->calendarTab;
}
QWidget* ContentViews::ListTab() const {
    return impl_->listTab;
}
QWidget* ContentViews::Viewer() const {
    return impl_->viewer;
}
QComboBox* ContentViews::TemplateBox() const {
    return impl_->templateBox;
}
QWidget* ContentViews::TitleSearch() const {
    return impl_->listSearch;
}

void ContentViews::Initialise() {
    impl_->ProvideTemplates();
    impl_->FillTemplates();
    const DayNumber today = TheClock().Today();
    {
        const QSignalBlocker quiet(impl_->calendar);
        impl_->calendar->setSelectedDate(ToQDate(today));
        impl_->calendar->setCurrentPage(ToQDate(today).year(), ToQDate(today).month());
    }
    impl_->Guarded([this, today] {
        impl_->state.CalendarChange(today);
        impl_->dm.FillRetrievedList(today);
    });
}

void ContentViews::BlockCommandsWhile(std::function<bool()> blocked) {
    impl_->commandsBlocked = std::move(blocked);
}

void ContentViews::ShowStartPage() {
    impl_->viewer->load(QUrl(ResourcePageUrl("START")));
}

void ContentViews::ShowWhatsNew() {
    impl_->viewer->load(QUrl(ResourcePageUrl("WHATSNEW")));
    impl_->state.ForgetShownItems();
}

void ContentViews::ShowLockDownPage() {
    impl_->viewer->load(QUrl(ResourcePageUrl("LOCKDOWN")));
}

void ContentViews::NoteNewItem(DayNumber contentDate) {
    impl_->Guarded([this, contentDate] { impl_->state.NoteNewItem(contentDate); });
}

void ContentViews::RebuildCalendar() {
    impl_->Guarded([this] { impl_->state.Rebuild(); });
}

void ContentViews::ShowPage(const std::string& html) {
    impl_->WriteAndShow(DeclareUtf8(html));
    // The lists' entries render again when chosen again.
    impl_->state.ForgetShownItems();
}

void ContentViews::ShowOutput(const std::string& output) {
    impl_->ShowItem(output);
    impl_->state.ForgetShownItems();
}

std::string ContentViews::TemplateFile() const {
    return impl_->TemplateFile();
}

void ContentViews::RefreshList() {
    impl_->RefreshList();
}

void ContentViews::ReshowCurrentItem(int activeTab) {
    impl_->Guarded([this, activeTab] { impl_->state.ReshowCurrentItem(activeTab); });
}

int32_t ContentViews::MarkDaySeen() {
    const DayNumber day = ToDay(impl_->calendar->selectedDate());
    return impl_->Marked([&] { return impl_->dm.MarkDayViewed(day); });
}

int32_t ContentViews::MarkBookmarkSeen() {
    QListView* list =
        impl_->ActiveTab() == kCalendarTab ? impl_->calendarList : impl_->retrievedListBox;
    const Impl::Entry entry = impl_->EntryAt(list, list->currentIndex());
    if (entry.bookmark < 0) return -1;
    return impl_->Marked([&] { return impl_->dm.MarkBookmarkViewed(entry.bookmark); });
}

int32_t ContentViews::MarkListSeen() {
    return impl_->Marked([&] { return impl_->dm.MarkListViewed(); });
}

void ContentViews::SetListMenuActions(QList<QAction*> actions) {
    impl_->listMenuActions = std::move(actions);
}

}  // namespace pw
