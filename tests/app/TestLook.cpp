/*
 * Builds the demo office's tables into a temporary folder that it makes current, then opens the
 * data module on them. Each window is shown on that module and grabbed as an image. The tests
 * compare the image's size and the colour of pixels at fixed offsets with the colours from Look.
 * Offsets below the menu bar add the bar's height, so the points follow the bar. grabbed also
 * saves each image to the folder named by IRVALTA_SCREENSHOTS when that variable is set.
 */
#include "TestLook.h"
#include "MainControls.h"

#include "DialogControls.h"
#include "FakePrompts.h"
#include "MakeDb.h"
#include "TestRegistry.h"
#include "app/FormBoletasSetup.h"
#include "app/FormMain.h"
#include "app/FormSetup.h"
#include "app/Look.h"
#include "data/DataModule.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using irvalta::app::winColor;
namespace colors = irvalta::app::colors;

namespace {

// The demo office's tables in a working folder that becomes the current one.
struct Demo {
    // The folder is made current before the tables are built, so relative paths resolve inside it.
    // error holds buildFromFile's error text, which is empty on success. DataModuleCreate runs
    // only after the options name the working and table folders.
    Demo() : previous(QDir::currentPath())
    {
        QDir::setCurrent(dir.path());
        error = irvalta::makedb::buildFromFile(QStringLiteral(IRVALTA_SOURCE_DIR "/demo/office.txt"),
                                               dir.filePath(QStringLiteral("Tablas")))
                    .error();
        irvalta::data::TDM1::Options options;
        options.workingDir = dir.path();
        options.databaseDir = dir.filePath(QStringLiteral("Tablas"));
        dm = std::make_unique<irvalta::data::TDM1>(options);
        dm->DataModuleCreate();
    }
    // The destructor body runs before any member is destroyed, so the previous folder is current
    // again before the temporary folder is removed.
    ~Demo() { QDir::setCurrent(previous); }

    // dir is declared first so that it is built before the constructor body uses its path, and it
    // is destroyed last, after dm.
    QTemporaryDir dir;
    QString previous;
    QString error;
    std::unique_ptr<irvalta::data::TDM1> dm;
};

// Returns the image whether or not it was saved; a failed save is ignored.
QImage grabbed(QWidget *widget, const QString &name)
{
    const QImage image = widget->grab().toImage();
    const QString folder = qEnvironmentVariable("IRVALTA_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
    return image;
}

QColor at(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

} // namespace

void TestLook::mainWindowSteps()
{
    Demo demo;
    QVERIFY2(demo.error.isEmpty(), qPrintable(demo.error));
    QVERIFY(demo.dm->DatabaseOK());
    FakePrompts prompts;
    irvalta::app::TFormMain window(prompts, QByteArray("7C19E2A0F5B3D"));
    window.setDataModule(demo.dm.get());
    window.show();
    QVERIFY(controls::CBConsorcios(window)->count() >= 2);
    QVERIFY(controls::BitBtn2(window)->isEnabled());

    // The shown main window must come out at exactly 708×499. The pixel at top + 5 falls in the
    // banner strip, and the one at top + 249 falls in the white area below it.
    const QImage step1 = grabbed(&window, QStringLiteral("main-step1"));
    QCOMPARE(step1.size(), QSize(708, 499));
    const int top = window.menuBar()->height();
    QCOMPARE(at(step1, 300, top + 5), winColor(colors::kBanner)); // top strip
    QCOMPARE(at(step1, 300, top + 49 + 200), QColor(Qt::white));
    // Panel coordinates start at the panel's own top-left, so these points do not depend on the
    // menu bar.
    const QImage panel = controls::Panel1(window)->grab().toImage();
    QCOMPARE(at(panel, 200, 12 + 26), winColor(colors::kHeading)); // the heading's rule
    QCOMPARE(at(panel, 372 + 300, 80 + 110), winColor(colors::kGreyBox));

    // Step 2 must change what is drawn, so its grab cannot equal step 1's.
    controls::BitBtn2(window)->click();
    const QImage step2 = grabbed(&window, QStringLiteral("main-step2"));
    QCOMPARE(at(controls::Panel2(window)->grab().toImage(), 200, 38), winColor(colors::kHeading));
    QVERIFY(step2 != step1);
    // Nothing is produced here, so "Siguiente >>" is enabled by hand before moving to step 3.
    controls::BtnSiguiente(window)->setEnabled(true);
    controls::BtnSiguiente(window)->click();
    grabbed(&window, QStringLiteral("main-step3"));
    QCOMPARE(window.currentStep(), 3);
}

void TestLook::settingsDialog()
{
    Demo demo;
    FakePrompts prompts;
    irvalta::mailsettings::MailSettings stored;
    stored.SMTP = QStringLiteral("smtp.ejemplo.com.ar");
    stored.PORT = QStringLiteral("587");
    stored.USER = QStringLiteral("administracion");
    stored.PASS = QStringLiteral("secreta");
    stored.MAIL = QStringLiteral("administracion@ejemplo.com.ar");
    irvalta::app::TFormSetup setup(stored, prompts, QByteArray("7C19E2A0F5B3D"));
    setup.show();
    const QImage correo = grabbed(&setup, QStringLiteral("settings-correo"));
    QCOMPARE(correo.size(), QSize(581, 422));
    QCOMPARE(at(correo, 10, 300), winColor(colors::kMenuColumn));
    // Strips are found by their own y, so the row heights can change. The first strip must read as
    // the banner colour and the second as the grey box.
    QCOMPARE(at(correo, 180, controls::MenuStrip(setup, 0)->y() + 2), winColor(colors::kBanner));
    QCOMPARE(at(correo, 180, controls::MenuStrip(setup, 1)->y() + 2), winColor(colors::kGreyBox));
    QCOMPARE(at(correo, 185 + 200, 12 + 26), winColor(colors::kHeading));
    // The password shows as stars, never as its text.
    QVERIFY(controls::EditMailPass(setup)->displayText() != stored.PASS);

    // As a person does it: the mouse comes over the entry, clicks, moves on it.
    setup.highlightEntry(irvalta::app::TFormSetup::Mensajes);
    // The highlight comes before and after the choice, the order a hovering mouse produces.
    setup.chooseSection(irvalta::app::TFormSetup::Mensajes);
    setup.highlightEntry(irvalta::app::TFormSetup::Mensajes);
    controls::MemoBody(setup)->setPlainText(
        QStringLiteral("Estimado propietario:\nLe enviamos las expensas de [PERIODO],\n"
                       "con vencimiento el [VENCIMIENTO], por un total de [TOTAL]."));
    grabbed(&setup, QStringLiteral("settings-mensajes"));
    // The template and the placeholders' text under it.
    QCOMPARE(controls::MemoBody(setup)->width(), 353);
    QVERIFY(controls::MemoBody(setup)->height() >= 240);
}

void TestLook::slipTemplateDialog()
{
    Demo demo;
    FakePrompts prompts;
    irvalta::app::TFormBoletasSetup dialog(prompts);
    dialog.setDataModule(demo.dm.get());
    dialog.show();
    // A non-empty rowCodes shows that the dialog read rows from the data module before it was
    // grabbed.
    QVERIFY(!dialog.rowCodes().isEmpty());
    const QImage image = grabbed(&dialog, QStringLiteral("boletas"));
    QCOMPARE(image.size(), QSize(658, 426));
    QCOMPARE(at(image, 300, 5), winColor(colors::kBanner));
    QCOMPARE(at(image, 400, 300), QColor(Qt::white));
    QCOMPARE(controls::DBEditBoleta(dialog)->width(), 355);
    QCOMPARE(controls::SpeedButton1(dialog)->size(), QSize(21, 21));
}

IRVALTA_TEST(TestLook)
