#include <QFile>
#include <QTest>

#include "gui/shell/file_type_registration.h"
#include "support/temp_home.h"

namespace pw {

namespace {
// Data folders that hold no installed entry.
const std::string kNoSystem = "/nonexistent/a:/nonexistent/b";
}  // namespace

class FileTypeRegistrationTest : public QObject {
    Q_OBJECT
  private slots:
    void execArgumentsAreQuotedWhereTheLauncherNeedsIt() {
        struct Case {
            std::string path;
            std::string expected;  // as it stands in the file
        };
        const std::vector<Case> cases = {
            {"/usr/bin/pagewren", "/usr/bin/pagewren"},
            {"/opt/my apps/pagewren", "\"/opt/my apps/pagewren\""},
            {"/opt/100%/pagewren", "/opt/100%%/pagewren"},
            {"/opt/a\"b/pagewren", "\"/opt/a\\\\\"b/pagewren\""},
            {"/opt/$HOME/pagewren", "\"/opt/\\\\$HOME/pagewren\""},
            {"/opt/back\\slash/pw", "\"/opt/back\\\\\\\\slash/pw\""},
            {"/opt/line\nbreak/pw", "\"/opt/line\\nbreak/pw\""},
        };
        for (const Case& c : cases) QCOMPARE(DesktopExecArgument(c.path), c.expected);
    }

    void theEntryOpensBookmarkFilesWithTheImportSwitch() {
        const std::string entry = DesktopEntryText("/opt/my apps/pagewren");
        QVERIFY(entry.rfind("[Desktop Entry]\n", 0) == 0);
        QVERIFY(entry.find("\nExec=\"/opt/my apps/pagewren\" /i %u\n") != std::string::npos);
        QVERIFY(entry.find("\nMimeType=application/x-pagewren-bookmark;x-scheme-handler/"
                           "feed;application/rss+xml;"
                           "application/atom+xml;\n") != std::string::npos);
        QVERIFY(entry.find("\nType=Application\n") != std::string::npos);
        const std::string mime = MimePackageText();
        QVERIFY(mime.find("<mime-type type=\"application/x-pagewren-bookmark\">") !=
                std::string::npos);
        QVERIFY(mime.find("<glob pattern=\"*.pwb\"/>") != std::string::npos);
    }

    // The package installs the same entry and type for every user, so a
    // user's own registration only repeats them with the program's path.
    void thePackagedFilesMatchWhatTheProgramRegisters() {
        const std::string data = std::string(PAGEWREN_SOURCE_DIR) + "/data/";
        QCOMPARE(test::ReadFile(data + "pagewren.desktop"), DesktopEntryText("pagewren"));
        QCOMPARE(test::ReadFile(data + "pagewren.xml"), MimePackageText());
        QVERIFY(DesktopEntryText("/usr/bin/pagewren").find("\nIcon=pagewren\n") !=
                std::string::npos);
    }

    void filesAreWrittenOnceAndRewrittenWhenTheProgramMoves() {
        test::TempHome data;
        FileTypeRegistration r =
            RegisterFileType("/usr/bin/pagewren", data.Path(), false, kNoSystem);
        QVERIFY(!r.failed);
        QVERIFY(r.wroteDesktopEntry && r.wroteMimePackage);
        QCOMPARE(test::ReadFile(data / "applications/pagewren.desktop"),
                 DesktopEntryText("/usr/bin/pagewren"));
        QCOMPARE(test::ReadFile(data / "mime/packages/pagewren.xml"), MimePackageText());

        r = RegisterFileType("/usr/bin/pagewren", data.Path(), false, kNoSystem);
        QVERIFY(!r.wroteDesktopEntry && !r.wroteMimePackage && !r.failed);

        r = RegisterFileType("/opt/pagewren", data.Path(), false, kNoSystem);
        QVERIFY(r.wroteDesktopEntry && !r.wroteMimePackage);
    }

    // The installed package owns the association: the window adds no copy
    // of its own, and takes back one it wrote before, so removing the
    // package leaves nothing behind.
    void anInstalledEntryIsLeftToThePackage() {
        test::TempHome data;
        test::TempHome system;
        const std::string dirs = "/nonexistent:" + system.Path();
        // Copies from a start before the package was installed.
        QVERIFY(
            RegisterFileType("/usr/bin/pagewren", data.Path(), false, kNoSystem).wroteMimePackage);
        QVERIFY(test::WriteFile(system / "applications/pagewren.desktop",
                                DesktopEntryText("pagewren")));

        FileTypeRegistration r = RegisterFileType("/usr/bin/pagewren", data.Path(), false, dirs);
        QVERIFY(r.systemDesktopEntry && r.removedDesktopEntry && !r.wroteDesktopEntry);
        QVERIFY(!QFile::exists(QString::fromStdString(data / "applications/pagewren.desktop")));
        // No installed type: the user's package stays as it was.
        QVERIFY(!r.systemMimePackage && !r.wroteMimePackage && !r.failed);
        QCOMPARE(test::ReadFile(data / "mime/packages/pagewren.xml"), MimePackageText());

        // With the type installed too, a copy the user changed stays.
        QVERIFY(test::WriteFile(system / "mime/packages/pagewren.xml", MimePackageText()));
        QVERIFY(
            test::WriteFile(data / "mime/packages/pagewren.xml", "<mime-info>mine</mime-info>"));
        r = RegisterFileType("/usr/bin/pagewren", data.Path(), false, dirs);
        QVERIFY(r.systemMimePackage && !r.removedMimePackage && !r.wroteMimePackage);
        QCOMPARE(test::ReadFile(data / "mime/packages/pagewren.xml"),
                 std::string("<mime-info>mine</mime-info>"));
        QVERIFY(!r.wroteDesktopEntry && !r.removedDesktopEntry && !r.failed);

        // Once the package is gone, the window registers the type again.
        QVERIFY(QFile::remove(QString::fromStdString(system / "applications/pagewren.desktop")));
        r = RegisterFileType("/usr/bin/pagewren", data.Path(), false, dirs);
        QVERIFY(r.wroteDesktopEntry && !r.systemDesktopEntry);
    }

    void anUnwritableFolderIsReportedNotThrown() {
        test::TempHome data;
        QVERIFY(test::WriteFile(data / "applications", "a file where the folder should be"));
        const FileTypeRegistration r =
            RegisterFileType("/usr/bin/pagewren", data.Path(), false, kNoSystem);
        QVERIFY(r.failed);
        QVERIFY(r.wroteMimePackage);
    }
};

}  // namespace pw

QTEST_GUILESS_MAIN(pw::FileTypeRegistrationTest)
#include "file_type_registration_test.moc"
