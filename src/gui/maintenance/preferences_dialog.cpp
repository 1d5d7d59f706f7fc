// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/maintenance/preferences_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "gui/maintenance/proxy_group.h"
#include "gui/shell/qt_values.h"
#include "gui/widgets/dialog_keys.h"

namespace pw {

namespace {

// Stored text settings hold at most this many characters.
constexpr int kMaxSettingLength = 128;

// Texts the core gives, for the catalogue: the transitions' list shows its
// names translated and stores only the entry's index.
[[maybe_unused]] constexpr const char* kCoreTexts[] = {
    QT_TRANSLATE_NOOP("pw::TGeneralSettings", "Fade"),
    QT_TRANSLATE_NOOP("pw::TGeneralSettings", "Dissolve"),
    QT_TRANSLATE_NOOP("pw::TGeneralSettings", "Wipe"),
    QT_TRANSLATE_NOOP("pw::TGeneralSettings",
                      "You will need to Restart Pagewren for Proxy settings to take effect."),
    QT_TRANSLATE_NOOP("pw::TGeneralSettings", "Restart Application")};

}  // namespace

// Builds the pages, the buttons and the file pickers, then fills the controls from the settings.
// From then on the user edits only the controls; the values reach the settings when
// AcceptButtonClick has found no problem.
TGeneralSettings::TGeneralSettings(GlobalSettings& settings, Questions& questions,
                                   const QString& homeFolder, QWidget* parent)
    : QDialog(parent), settings_(settings), questions_(questions), homeFolder_(homeFolder) {
    setObjectName("TGeneralSettings");
    setWindowTitle(tr("Preferences"));
    setModal(true);

    settingsControl_ = new QTabWidget(this);
    settingsControl_->setObjectName("SettingsControl");
    settingsControl_->addTab(BuildGeneralPage(), tr("&General"));
    // "&&" shows one ampersand; the S is the access key.
    settingsControl_->addTab(BuildFilePage(), tr("Paths && &Settings"));
    settingsControl_->addTab(BuildProxyPage(), tr("&Proxy"));
    settingsControl_->addTab(BuildRssPage(), tr("RSS Feeds"));

    acceptButton_ = new QPushButton(tr("&Accept"), this);
    acceptButton_->setObjectName("AcceptButton");
    acceptButton_->setDefault(true);
    cancelButton_ = new QPushButton(tr("&Cancel"), this);
    cancelButton_->setObjectName("CancelButton");
    connect(acceptButton_, &QPushButton::clicked, this, &TGeneralSettings::AcceptButtonClick);
    // Cancel needs no undo, since AcceptPreferences has not been called at that point.
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);

    problemText_ = new QLabel(this);
    problemText_->setObjectName("ProblemText");
    problemText_->setWordWrap(true);
    problemText_->setStyleSheet("QLabel { color: #b00000; }");
    problemText_->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(acceptButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(settingsControl_);
    layout->addWidget(problemText_);
    layout->addLayout(buttons);
    // The dialog follows the size its layout asks for, so it grows when the problem text appears
    // and shrinks when it is hidden again.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The pickers are replaceable functions, looked up at each click, so another one can be put in
    // after construction. An empty result means the user cancelled, and the browse buttons then
    // change nothing.
    ChooseFolder = [this](const QString& caption, const QString& start) {
        return QFileDialog::getExistingDirectory(this, caption, start);
    };
    ChooseSoundFile = [this](const QString& start) {
        return QFileDialog::getOpenFileName(this, tr("Completed Sound"), start,
                                            tr("Sounds (*.wav)"));
    };
    keys_ = new DialogKeys(this, acceptButton_);
    // Comes last because it writes to the controls of all four pages and to the problem label.
    Fill();
}

// The object name matters beyond styling: ShowProblems finds a refused field by it. The length
// limit also cuts text that is set from code, not only what is typed.
QLineEdit* TGeneralSettings::Edit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(kMaxSettingLength);
    return edit;
}

QCheckBox* TGeneralSettings::Check(const char* name, const QString& caption, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

// The page is created without a parent, as are the other three; addTab hands it to the tab widget,
// which then owns it.
QWidget* TGeneralSettings::BuildGeneralPage() {
    auto* page = new QWidget;
    page->setObjectName("GeneralSheet");
    tipOfTheDay_ = Check("TipOfTheDay", tr("Show Tip of the Day on Startup."), page);
    autoStartUpdate_ = Check("AutoStartUpdate", tr("Automatically Download Updates."), page);
    autoStartBox_ = Check("AutoStartBox", tr("Automatically Start Subscription Download."), page);
    ignoreOnlineTest_ = Check("IgnoreOnlineTest", tr("Skip Online Test"), page);
    transitions_ = Check("Transitions", tr("Use Transitions"), page);
    transitionName_ = new QComboBox(page);
    transitionName_->setObjectName("TransitionName");
    // The entries keep the table's order, since Fill and ReadForm exchange only the index: entry 1
    // must be kTransitionNames[1]. Sorting the list or inserting a name in the middle would change
    // what a stored index means.
    for (const char* name : kTransitionNames) transitionName_->addItem(tr(name));
    minimizeTray_ = Check("MinimizeTray", tr("Minimize To Tray"), page);
    importGroupNames_ = Check("ImportGroupNames", tr("Import Group Names"), page);
    numberThreads_ = Edit("NumberThreads", page);
    // Replaces the longer limit that Edit has set. No validator is attached, so letters can be
    // typed too; the text goes to CheckPreferences as it stands.
    numberThreads_->setMaxLength(10);
    numberThreads_->setFixedWidth(50);
    auto* reset = new QPushButton(tr("&Reset Windows"), page);
    reset->setObjectName("Button2");
    // Acts at once and does not wait for Accept, so Cancel does not take it back. The callback may
    // be left unset, and the button then does nothing.
    connect(reset, &QPushButton::clicked, this, [this] {
        if (ResetWindows) ResetWindows();
    });
    connect(transitions_, &QCheckBox::toggled, transitionName_, &QWidget::setEnabled);

    auto* layout = new QGridLayout(page);
    int row = 0;
    for (QCheckBox* box : {tipOfTheDay_, autoStartUpdate_, autoStartBox_, ignoreOnlineTest_})
        layout->addWidget(box, row++, 0, 1, 3);
    layout->addWidget(transitions_, row, 0);
    layout->addWidget(transitionName_, row++, 1, 1, 2, Qt::AlignLeft);
    layout->addWidget(minimizeTray_, row++, 0, 1, 3);
    layout->addWidget(importGroupNames_, row++, 0, 1, 3);
    auto* threadsLabel = new QLabel(tr("Download Threads:"), page);
    threadsLabel->setBuddy(numberThreads_);
    layout->addWidget(threadsLabel, row, 0);
    layout->addWidget(numberThreads_, row++, 1, Qt::AlignLeft);
    // An empty row takes the spare height and pushes the reset button to the bottom of the page.
    layout->setRowStretch(row++, 1);
    layout->addWidget(reset, row, 0, 1, 3, Qt::AlignRight);
    layout->setColumnStretch(2, 1);
    return page;
}

// Makes a button that opens the folder picker for one path field. The field's text is a pattern:
// its folder part gives the picker's start, and the picked folder is put into the pattern again.
QPushButton* TGeneralSettings::BrowseButton(const char* name, QLineEdit* edit,
                                            const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(tr("Browse..."), parent);
    button->setObjectName(name);
    connect(button, &QPushButton::clicked, this, [this, edit, caption] {
        // Read at the click, so a path typed but not yet accepted counts.
        const std::string pattern = PathSettingValue(S(edit->text()));
        // With the home folder /home/pw, a folder "Features" starts the picker in
        // /home/pw/Features, and an empty one starts it in /home/pw itself.
        QString start = Q(PathPatternFolder(pattern));
        // Relative folders start at the home folder, as the settings do.
        if (start.isEmpty() || QDir::isRelativePath(start))
            start = QDir::cleanPath(QDir(homeFolder_).absoluteFilePath(start));
        const QString picked = ChooseFolder ? ChooseFolder(caption, start) : QString();
        if (picked.isEmpty()) return;
        // Forward slashes are Qt's own form, so on Windows a picked C:\Media goes in as C:/Media;
        // on other systems the path stays as it is. The result is only in the field until Accept.
        edit->setText(Q(PathPatternWithFolder(pattern, S(QDir::fromNativeSeparators(picked)))));
        edit->setFocus();
    });
    return button;
}

// Differs from BrowseButton in picking a file, and in working on the plain file name without a
// path pattern.
QPushButton* TGeneralSettings::SoundBrowseButton(QWidget* parent) {
    auto* button = new QPushButton(tr("Browse..."), parent);
    button->setObjectName("SoundBrowse");
    connect(button, &QPushButton::clicked, this, [this] {
        const QDir home(homeFolder_);
        // A relative name is taken from the home folder, an absolute one stays unchanged. Since
        // the path includes the file name, Qt's picker can preselect the current sound.
        const QString start = home.absoluteFilePath(soundName_->text());
        const QString picked = ChooseSoundFile ? ChooseSoundFile(start) : QString();
        if (picked.isEmpty()) return;
        // A sound in the home folder is kept by its name there, as the default is.
        const QString relative = home.relativeFilePath(picked);
        // With the home folder /home/pw, /home/pw/sounds/a.wav is kept as sounds/a.wav. For
        // /usr/share/a.wav the relative path would begin with "..", so the full path is kept. On
        // Windows a file on another drive has no relative path, and Qt returns the full one.
        soundName_->setText(relative.startsWith("..") ? QDir::cleanPath(picked) : relative);
        soundName_->setFocus();
    });
    return button;
}

// Creates the fields first and then lays them out from a table, one row for each, so a further
// path or text field needs an entry there as well as its lines in Fill and ReadForm.
QWidget* TGeneralSettings::BuildFilePage() {
    auto* page = new QWidget;
    page->setObjectName("FileSheet");
    featureFileName_ = Edit("FeatureFileName", page);
    supportEdit_ = Edit("SupportEdit", page);
    serverName_ = Edit("ServerName", page);
    userAgent_ = Edit("UserAgent", page);
    soundName_ = Edit("SoundName", page);
    featureFileName_->setMinimumWidth(300);

    auto* layout = new QGridLayout(page);
    struct Row {
        const char* label;
        QLineEdit* edit;
        const char* browseName;  // null: no folder picker
        const char* browseCaption;
    };
    // QT_TR_NOOP only marks the literals for the catalogue; the translation happens in the loop
    // below, where tr gets them.
    const Row rows[] = {
        {QT_TR_NOOP("Feature Path:"), featureFileName_, "FeatureBrowse",
         QT_TR_NOOP("Feature Path")},
        {QT_TR_NOOP("Support Path:"), supportEdit_, "SupportBrowse", QT_TR_NOOP("Support Path")},
        {QT_TR_NOOP("Server:"), serverName_, nullptr, nullptr},
        {QT_TR_NOOP("User Agent:"), userAgent_, nullptr, nullptr},
        {QT_TR_NOOP("Completed Sound:"), soundName_, "SoundBrowse", QT_TR_NOOP("Completed Sound")},
    };
    int row = 0;
    for (const Row& r : rows) {
        auto* label = new QLabel(tr(r.label), page);
        label->setBuddy(r.edit);
        layout->addWidget(label, row, 0);
        // Rows without a picker let the field span both columns. For the sound row only the
        // presence of browseName counts, because SoundBrowseButton sets the name and the caption
        // itself.
        if (r.browseName) {
            layout->addWidget(r.edit, row, 1);
            layout->addWidget(r.edit == soundName_
                                  ? SoundBrowseButton(page)
                                  : BrowseButton(r.browseName, r.edit, tr(r.browseCaption), page),
                              row, 2);
        } else {
            layout->addWidget(r.edit, row, 1, 1, 2);
        }
        ++row;
    }
    layout->setRowStretch(row, 1);
    return page;
}

// The group handles its own fields: Fill and ReadForm pass it the proxy part of the form as a
// whole, and it answers itself whether that part was changed.
QWidget* TGeneralSettings::BuildProxyPage() {
    auto* page = new QWidget;
    page->setObjectName("ProxySheet");
    proxy_ = new ProxyGroup(tr("Use a Proxy for Connection"), tr("Use Basic Authentication"), page);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(proxy_);
    layout->addStretch(1);
    return page;
}

QWidget* TGeneralSettings::BuildRssPage() {
    auto* page = new QWidget;
    page->setObjectName("RSSTab");
    rssRefresh_ = Check("RSSRefresh", tr("Auto check for rss updates every"), page);
    refreshTime_ = Edit("RefreshTime", page);
    // Both numbers on this page are kept as text, like the thread count, and are judged only on
    // Accept.
    refreshTime_->setMaxLength(10);
    refreshTime_->setFixedWidth(50);
    ttl_ = Edit("TTL", page);
    ttl_->setMaxLength(10);
    ttl_->setFixedWidth(50);

    auto* every = new QHBoxLayout;
    every->addWidget(rssRefresh_);
    every->addWidget(refreshTime_);
    every->addWidget(new QLabel(tr("minutes."), page));
    every->addStretch(1);
    auto* ttlLabel = new QLabel(
        tr("If author does not provide a refresh time, set rss file to refresh in:"), page);
    ttlLabel->setWordWrap(true);
    ttlLabel->setBuddy(ttl_);
    notifyNewItems_ =
        Check("NotifyNewItems", tr("Show a desktop notification when new items arrive"), page);
    loadRemoteImages_ = Check("LoadRemoteImages", tr("Load remote images in items"), page);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(every);
    layout->addSpacing(12);
    layout->addWidget(ttlLabel);
    layout->addWidget(ttl_);
    layout->addSpacing(12);
    layout->addWidget(notifyNewItems_);
    layout->addWidget(loadRemoteImages_);
    layout->addStretch(1);
    return page;
}

// Copies the settings into the controls, the counterpart of ReadForm. A setting added to one must
// be added to the other: if Fill left it out, Accept would pass on the control's initial state
// instead of the stored value.
void TGeneralSettings::Fill() {
    const PreferencesForm f = FillPreferences(settings_);
    // Kept unchanged while the dialog is open, so that CheckPreferences can compare the user's
    // entries with what was there at the start.
    filled_ = f;
    // An empty list removes the marks and the text of an earlier refusal.
    ShowProblems({});
    settingsControl_->setCurrentIndex(0);
    tipOfTheDay_->setChecked(f.TipOfTheDay);
    autoStartUpdate_->setChecked(f.AutoStartUpdate);
    autoStartBox_->setChecked(f.AutoStartBox);
    ignoreOnlineTest_->setChecked(f.IgnoreOnlineTest);
    transitions_->setChecked(f.Transitions);
    transitionName_->setCurrentIndex(f.TransitionName);
    // The toggled signal comes only when the box changes. A new box is unchecked, so filling it
    // with false sends none, and the list would stay enabled without this line.
    transitionName_->setEnabled(f.Transitions);
    minimizeTray_->setChecked(f.MinimizeToTray);
    importGroupNames_->setChecked(f.ImportGroupNames);
    numberThreads_->setText(Q(f.NumberThreads));
    featureFileName_->setText(Q(f.FeatureFileName));
    supportEdit_->setText(Q(f.SupportEdit));
    serverName_->setText(Q(f.ServerName));
    userAgent_->setText(Q(f.UserAgent));
    soundName_->setText(Q(f.SoundName));
    proxy_->Write(f);
    rssRefresh_->setChecked(f.RSSRefresh);
    notifyNewItems_->setChecked(f.NotifyNewItems);
    loadRemoteImages_->setChecked(f.LoadRemoteImages);
    refreshTime_->setText(Q(f.RefreshTime));
    ttl_->setText(Q(f.TTL));
    tipOfTheDay_->setFocus();
}

// Collects the controls into a fresh form without checking or converting the texts; the numbers
// stay strings for CheckPreferences.
PreferencesForm TGeneralSettings::ReadForm() const {
    PreferencesForm f;
    // PreferencesForm contains ProxyForm as its base, so this assignment fills just the proxy
    // fields. The lines after it set the others.
    static_cast<ProxyForm&>(f) = proxy_->Read();
    f.TipOfTheDay = tipOfTheDay_->isChecked();
    f.AutoStartUpdate = autoStartUpdate_->isChecked();
    f.AutoStartBox = autoStartBox_->isChecked();
    f.IgnoreOnlineTest = ignoreOnlineTest_->isChecked();
    f.Transitions = transitions_->isChecked();
    f.TransitionName = transitionName_->currentIndex();
    f.MinimizeToTray = minimizeTray_->isChecked();
    f.ImportGroupNames = importGroupNames_->isChecked();
    f.NumberThreads = S(numberThreads_->text());
    f.FeatureFileName = S(featureFileName_->text());
    f.SupportEdit = S(supportEdit_->text());
    f.ServerName = S(serverName_->text());
    f.UserAgent = S(userAgent_->text());
    f.SoundName = S(soundName_->text());
    f.RSSRefresh = rssRefresh_->isChecked();
    f.NotifyNewItems = notifyNewItems_->isChecked();
    f.LoadRemoteImages = loadRemoteImages_->isChecked();
    f.RefreshTime = S(refreshTime_->text());
    f.TTL = S(ttl_->text());
    return f;
}

bool TGeneralSettings::ProxyChanged() const {
    return proxy_->Changed();
}

// Marks the refused fields, lists the reasons below the tabs and leads the user to the first one.
// Called with an empty list, it only clears.
void TGeneralSettings::ShowProblems(const std::vector<PreferenceProblem>& problems) {
    // The old marks go first, so a field corrected since the last attempt loses its border and
    // tooltip.
    for (QLineEdit* edit : marked_) {
        edit->setStyleSheet(QString());
        edit->setToolTip(QString());
    }
    marked_.clear();
    QStringList texts;
    for (const PreferenceProblem& p : problems) {
        // The search covers the pages and the groups inside them. A name that matches no line edit
        // is skipped and gets neither mark nor text, so the names in the problems must equal the
        // object names given to the fields.
        auto* edit = findChild<QLineEdit*>(p.control);
        if (!edit) continue;
        edit->setStyleSheet("QLineEdit { border: 2px solid #b00000; }");
        edit->setToolTip(Q(p.text));
        marked_.push_back(edit);
        // The full stop is added here, so the problem texts come without one. As a tooltip the
        // text stays without it.
        texts << Q(p.text) + ".";
    }
    problemText_->setText(texts.join('\n'));
    problemText_->setVisible(!texts.isEmpty());
    // Without a marked field the current tab and the focus stay where they are.
    if (marked_.empty()) return;
    // The first refused control comes to the front, ready to be corrected.
    QLineEdit* first = marked_.front();
    // The field lies somewhere inside its page, so the page is found by ancestry. It is brought
    // forward before the focus is set, since a field on a hidden page could not show it.
    for (int i = 0; i < settingsControl_->count(); ++i)
        if (settingsControl_->widget(i)->isAncestorOf(first)) settingsControl_->setCurrentIndex(i);
    first->setFocus();
    first->selectAll();
}

// Reads the form once, so the values checked are exactly the values stored.
void TGeneralSettings::AcceptButtonClick() {
    const PreferencesForm form = ReadForm();
    const std::vector<PreferenceProblem> problems = CheckPreferences(form, filled_);
    ShowProblems(problems);
    // Returns before anything is written: one refused field keeps the whole form from being
    // stored, and the dialog stays open for correction.
    if (!problems.empty()) return;
    AcceptPreferences(form, settings_);
    // The notice comes after storing, so the new proxy values are already in the settings when the
    // user reads about the restart. It has only an OK button, and its answer is not used.
    if (proxy_->Changed())
        questions_.Ask(S(tr(kProxyRestartText)), S(tr(kProxyRestartCaption)),
                       BoxStyle{Buttons::Ok});
    accept();
}

}  // namespace pw
