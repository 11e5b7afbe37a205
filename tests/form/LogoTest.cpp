// The user's logo: insert, remove, load at start, silent failures.
#include "ini/IniFile.h"
#include "support/AppHarness.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using namespace brivon;
using brivon::test::AppHarness;

namespace {

// Writes a solid 40×30 PNG into the harness folder and returns its path, so the tests have a real
// picture that can be loaded.
QString makePicture(const AppHarness& h, const QString& name) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = h.file(name);
    image.save(path, "PNG");
    return path;
}

} // namespace

TEST(Logo, InsertedLogoIsStoredAndLoadedAfterRestart) {
    AppHarness h;
    h.app->start();
    const QString picture = makePicture(h, "logo.png");
    // The file dialog's answer is queued before the click that opens it.
    h.ui.files.push_back(picture);
    h.form().userClick("InsertarImagen1");
    EXPECT_EQ(h.form().Image9.picture(), picture);
    EXPECT_FALSE(h.form().Panel46.visible());
    // The "-" default tells a missing key from an empty one.
    EXPECT_EQ(IniFile(h.file("tconfig.ini")).readString("General", "Logo", "-"), picture);

    // The restart reads the stored path again, so the logo comes back from the ini file.
    h.restart();
    EXPECT_EQ(h.form().Image9.picture(), picture);
    EXPECT_FALSE(h.form().Panel46.visible());
    EXPECT_TRUE(h.ui.messages.isEmpty());
}

TEST(Logo, RemovedLogoShowsThePanelAfterRestart) {
    AppHarness h;
    h.app->start();
    h.ui.files.push_back(makePicture(h, "logo.png"));
    h.form().userClick("InsertarImagen1");
    h.form().userClick("BorrarImagen1");
    EXPECT_TRUE(h.form().Panel46.visible());
    h.restart();
    EXPECT_TRUE(h.form().Panel46.visible());
    // An empty result rather than "-" shows the key is kept, with an empty value.
    EXPECT_EQ(IniFile(h.file("tconfig.ini")).readString("General", "Logo", "-"), "");
}

TEST(Logo, MissingOrBrokenPicturesAreIgnoredSilently) {
    AppHarness h;
    const QString picture = makePicture(h, "logo.png");
    // The path is stored before start, and the file is deleted, so the logo load at start finds
    // nothing.
    IniFile(h.file("tconfig.ini")).writeString("General", "Logo", picture);
    QFile::remove(picture);
    h.app->start();
    EXPECT_TRUE(h.form().Panel46.visible()) << "a deleted logo file leaves the panel";

    QFile broken(h.file("broken.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The extension says picture, but the contents cannot be loaded as one.
    broken.write("not a picture");
    broken.close();
    h.ui.files.push_back(broken.fileName());
    h.form().userClick("InsertarImagen1");
    EXPECT_TRUE(h.form().Panel46.visible());
    EXPECT_EQ(IniFile(h.file("tconfig.ini")).readString("General", "Logo", "-"), picture)
        << "nothing is written for a picture that cannot be loaded";
    EXPECT_TRUE(h.ui.messages.isEmpty());
}
