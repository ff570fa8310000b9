/*
 * Tests everyday use of the main window: growing and shrinking it, keeping column widths, tips for
 * cut cells, the shortened status line, menu and gear keys, the usage guide and Qt's Spanish
 * texts. It also tests where the template editor opens on the screen. Most cases start from
 * Step3Window, which makes the run office's documents and moves on to step 3. It records any
 * failure in `error` instead of stopping, and each test checks that field first. `opened` collects
 * the URLs the window asks to open, so the guide test can see them without a browser. The guide's
 * location rules are tested separately through guideFile on temporary folder trees.
 */
#include "TestWindowUse.h"
#include "EditorControls.h"
#include "MainControls.h"

#include "FakePrompts.h"
#include "OfficeWindow.h"
#include "TestCrearInforme.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "app/AboutBox.h"
#include "app/CutCellTips.h"
#include "app/ElidedLabel.h"
#include "app/FormMain.h"
#include "app/FormSetup.h"
#include "app/QtTranslations.h"
#include "app/TemplateEditor.h"
#include "data/Guide.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using irvalta::app::TFormMain;

namespace {

// The run office's "Sin Personal" with its two documents made and step 3 open.
struct Step3Window : OfficeWindow {
    Step3Window() : OfficeWindow(runOfficeText(), QStringLiteral("Sin Personal"))
    {
        // If the base class could not open the office, its error is kept and nothing is clicked.
        if (!error.isEmpty())
            return;
        controls::BtnCrearInforme(*window)->click();
        // Siguiente is enabled only when documents were made; otherwise the log memo's text
        // explains why and becomes the error.
        if (!controls::BtnSiguiente(*window)->isEnabled())
            error = QStringLiteral("no documents: ") + controls::Memo1(*window)->toPlainText();
        else
            controls::BtnSiguiente(*window)->click();
    }
    // Records the URLs the window would open; guideFromTheMenu reads `urls` from it.
    OpenedUrls opened;
};

} // namespace

void TestWindowUse::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
}

void TestWindowUse::cleanupTestCase()
{
    QLocale::setDefault(QLocale::c());
}

void TestWindowUse::largerWindowGivesTheListTheRoom()
{
    Step3Window w;
    QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
    TFormMain &window = *w.window;
    // The minimum size is also the starting size.
    QCOMPARE(window.minimumSize(), QSize(708, 499));
    QCOMPARE(window.size(), QSize(708, 499));
    QVERIFY(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    const QRect list = controls::LV1(window)->geometry();
    const QRect back = controls::BitBtn5(window)->geometry();
    const QRect send = controls::BitBtn1(window)->geometry();
    const QRect log = controls::Memo1(window)->geometry();

    window.resize(1000, 700);
    QCOMPARE(window.size(), QSize(1000, 700));
    // Worked example: growing from 708×499 to 1000×700 adds 292×201. The list and the log grow by
    // both amounts, the back button moves by both, and the send button moves only across.
    QCOMPARE(controls::LV1(window)->geometry(), list.adjusted(0, 0, 292, 201));
    QCOMPARE(controls::BitBtn5(window)->geometry(), back.translated(292, 201));
    QCOMPARE(controls::BitBtn1(window)->geometry(), send.translated(292, 0));
    QCOMPARE(controls::Memo1(window)->geometry(), log.adjusted(0, 0, 292, 201));
    // Nothing of a step reaches past its panel (a panel is laid out when shown).
    for (QWidget *panel : {controls::Panel3(window)}) {
        // Only direct children are checked, since deeper widgets are placed inside their own
        // parents.
        for (QWidget *child : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            QVERIFY2(panel->rect().contains(child->geometry()),
                     qPrintable(child->objectName()
                                + QStringLiteral(" %1 %2 in %3 %4")
                                      .arg(child->geometry().right())
                                      .arg(child->geometry().bottom())
                                      .arg(panel->width())
                                      .arg(panel->height())));
    }

    // Smaller than the smallest size is refused; back to it, all is as it was.
    window.resize(600, 400);
    // A size below the minimum is clamped to 708×499, and the layout returns exactly to its first
    // geometry.
    QCOMPARE(window.size(), QSize(708, 499));
    QCOMPARE(controls::LV1(window)->geometry(), list);
    window.showMaximized();
    QVERIFY(window.windowState() & Qt::WindowMaximized);
}

void TestWindowUse::columnWidthsAreKept()
{
    Step3Window w;
    QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
    // The user drags the edges of "Nombre" and "Mail".
    controls::LV1(*w.window)->horizontalHeader()->resizeSection(1, 211);
    controls::LV1(*w.window)->horizontalHeader()->resizeSection(2, 97);
    // Closing the window writes the widths into the settings file under ColumnasPropietarios.
    w.window->close();
    QFile file(w.dm->settingsFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString ini = QString::fromUtf8(file.readAll());
    QVERIFY2(ini.contains(QStringLiteral("ColumnasPropietarios=")), qPrintable(ini));

    // The next start shows them so.
    TFormMain again(w.prompts, QByteArray("7C19E2A0F5B3D"));
    again.setDataModule(w.dm.get());
    again.show();
    QCOMPARE(controls::LV1(again)->columnWidth(1), 211);
    QCOMPARE(controls::LV1(again)->columnWidth(2), 97);
}

void TestWindowUse::cutCellsShowTheirWholeText()
{
    Step3Window w;
    QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
    QTableWidget *list = controls::LV1(*w.window);
    // Tips come from the table's item delegate, so the list must use CutCellTips.
    auto *tips = qobject_cast<irvalta::app::CutCellTips *>(list->itemDelegate());
    QVERIFY(tips);
    const QString name = list->item(1, 1)->text();
    const QModelIndex nameCell = list->model()->index(1, 1);

    // A cell wide enough has no tip of its own.
    list->setColumnWidth(1, 400);
    // At 400 pixels the name fits, so the tip is empty.
    QCOMPARE(tips->tipFor(list, nameCell), QString());
    // Cut, it shows the whole name.
    list->setColumnWidth(1, 30);
    QCOMPARE(tips->tipFor(list, nameCell), name);
    // A row's own tip (the send journal's word) comes after the text.
    list->item(1, 1)->setToolTip(QStringLiteral("Enviado."));
    // The row's own tooltip follows the whole text after a newline.
    QCOMPARE(tips->tipFor(list, nameCell), name + QStringLiteral("\nEnviado."));
    // The "Código" cell holds the check box beside the code.
    list->setColumnWidth(0, 30);
    // The code column's tip is still the whole code, even though the check box takes part of the
    // width.
    QCOMPARE(tips->tipFor(list, list->model()->index(1, 0)), list->item(1, 0)->text());
}

void TestWindowUse::statusLineCutWithEllipsis()
{
    Step3Window w;
    QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
    auto *status = qobject_cast<irvalta::app::ElidedLabel *>(controls::StatusPanel1(*w.window));
    QVERIFY(status);
    w.window->showStatus(QStringLiteral("Terminado."));
    QCOMPARE(status->shownText(), QStringLiteral("Terminado."));
    const QString cause = QStringLiteral("Envío detenido por un error: el servidor smtp.oficina.com.ar no respondió "
                                         "en 20 segundos después del mensaje de la unidad 12 (PB A).");
    w.window->showStatus(cause);
    // text() and the tooltip keep the whole message; only shownText() is shortened.
    QCOMPARE(status->text(), cause);
    QCOMPARE(status->toolTip(), cause);
    QVERIFY2(status->shownText().endsWith(QChar(0x2026)), qPrintable(status->shownText()));
    // Shortened at the end: dropping the U+2026 ellipsis leaves a prefix of the message.
    QVERIFY(cause.startsWith(status->shownText().chopped(1)));
    // A wider window shows more of it.
    const qsizetype shown = status->shownText().size();
    // The status line follows the window's width, so more characters fit after the resize.
    w.window->resize(1400, 600);
    QVERIFY(status->shownText().size() > shown);
}

void TestWindowUse::editorOpensWithinTheScreen()
{
    FakeEditorPrompts prompts;
    irvalta::app::TemplateEditor editor(prompts);
    editor.show();
    // Waits until the window is exposed, so frameGeometry includes the frame the window system
    // adds.
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    const QRect room = editor.screen()->availableGeometry();
    QVERIFY2(room.contains(editor.frameGeometry()),
             qPrintable(QStringLiteral("%1x%2+%3+%4 in %5x%6")
                            .arg(editor.frameGeometry().width())
                            .arg(editor.frameGeometry().height())
                            .arg(editor.frameGeometry().x())
                            .arg(editor.frameGeometry().y())
                            .arg(room.width())
                            .arg(room.height())));
    // The side panel is within the window, not cut off by the screen's edge.
    QVERIFY(controls::PanelTabs(editor)->isVisible());
    // The tab panel's rectangle is mapped into the editor's coordinates before it is compared with
    // the editor's own rect.
    QVERIFY(editor.rect().contains(
        QRect(controls::PanelTabs(editor)->mapTo(&editor, QPoint(0, 0)), controls::PanelTabs(editor)->size())));
}

void TestWindowUse::keysOfTheWindow()
{
    Step3Window w;
    QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
    TFormMain &window = *w.window;
    window.activateWindow();
    // Key clicks go to the active window, so the test waits until it is active.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // "&Archivo": Alt+A opens it.
    auto *archivo = qobject_cast<QMenu *>(controls::Salir1(window)->parent());
    QVERIFY(archivo);
    QCOMPARE(archivo->title(), QStringLiteral("&Archivo"));
    QTest::keyClick(&window, Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(archivo->isVisible());
    QTest::keyClick(archivo, Qt::Key_Escape);
    QTRY_VERIFY(!archivo->isVisible());

    // The gear is reached with Tab and pressed with Space: "Configurar" opens.
    QVERIFY(controls::Image3(window)->focusPolicy() & Qt::TabFocus);
    controls::BitBtn5(window)->click(); // step 2
    controls::BitBtn4(window)->click(); // step 1
    // The Tab walk starts from the building combo after going back to step 1.
    controls::CBConsorcios(window)->setFocus();
    bool reached = false;
    // At most 20 presses, so a broken tab chain makes the test fail instead of looping forever.
    for (int i = 0; i < 20 && !reached; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached = QApplication::focusWidget() == controls::Image3(window);
    }
    QVERIFY(reached);
    irvalta::app::TFormSetup setup(window.mailSettings(), w.prompts, QByteArray("7C19E2A0F5B3D"), &window);
    // The gear then opens this setup dialog; the other two dialogs are left null.
    window.setDialogs(&setup, nullptr, nullptr);
    QStringList shown;
    // Queues a zero-time timer before each key. The dialog's modal loop runs the timer, which
    // records the active modal widget and closes it so the key press can return.
    const auto closeWhenShown = [&] {
        QTimer::singleShot(0, &window, [&] {
            if (QWidget *dialog = QApplication::activeModalWidget()) {
                shown.append(dialog->objectName());
                dialog->close();
            }
        });
    };
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        closeWhenShown();
        QTest::keyClick(controls::Image3(window), key);
    }
    // Both Space and Return opened the setup dialog once each.
    QCOMPARE(shown, QStringList(2, setup.objectName()));
}

void TestWindowUse::guideFile_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("programDir");
    QTest::addColumn<QString>("guide");
    // A .desktop file marks an installed layout; CMakeCache.txt marks a build folder.
    const QString desktop = QStringLiteral("usr/share/applications/ar.irvalta.Irvalta.desktop");
    QTest::newRow("installed") << QStringList({desktop, QStringLiteral("usr/share/doc/irvalta/guia/index.html")})
                               << QStringLiteral("usr/bin") << QStringLiteral("usr/share/doc/irvalta/guia/index.html");
    QTest::newRow("installed, guide missing") << QStringList({desktop}) << QStringLiteral("usr/bin")
                                              << QStringLiteral("usr/share/doc/irvalta/guia/index.html");
    QTest::newRow("build folder") << QStringList({QStringLiteral("build/CMakeCache.txt"),
                                                  QStringLiteral("build/docs/guia/index.html"),
                                                  QStringLiteral("build/src/app/irvalta")})
                                  << QStringLiteral("build/src/app") << QStringLiteral("build/docs/guia/index.html");
    // Worked example: with no built guide, program folder build/src/app gives
    // build/src/share/doc/irvalta/guia/index.html, that is ../share/doc/irvalta/guia from the
    // program folder. The installed rows follow the same rule from usr/bin.
    QTest::newRow("build folder without the guide")
        << QStringList({QStringLiteral("build/CMakeCache.txt"), QStringLiteral("build/src/app/irvalta")})
        << QStringLiteral("build/src/app") << QStringLiteral("build/src/share/doc/irvalta/guia/index.html");
}

void TestWindowUse::guideFile()
{
    QFETCH(QStringList, files);
    QFETCH(QString, programDir);
    QFETCH(QString, guide);
    QTemporaryDir dir;
    for (const QString &file : files) {
        // Parent folders are made first; each file's content does not matter.
        QVERIFY(QDir().mkpath(QFileInfo(dir.filePath(file)).path()));
        QVERIFY(writeFile(dir.filePath(file), "x"));
    }
    QCOMPARE(irvalta::data::guideFile(dir.filePath(programDir)), dir.filePath(guide));
}

void TestWindowUse::guideFromTheMenu()
{
    Step3Window w;
    QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
    TFormMain &window = *w.window;
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTemporaryDir build;
    const QString guide = build.filePath(QStringLiteral("docs/guia/index.html"));
    // CMakeCache.txt makes the program folder count as a build, so the guide is looked for in
    // docs/guia under the build root.
    QVERIFY(writeFile(build.filePath(QStringLiteral("CMakeCache.txt")), ""));
    QVERIFY(QDir().mkpath(build.filePath(QStringLiteral("docs/guia"))));
    QVERIFY(QDir().mkpath(build.filePath(QStringLiteral("src/app"))));
    window.setProgramFolder(build.filePath(QStringLiteral("src/app")));

    // F1, from wherever the focus is.
    QCOMPARE(controls::Guia1(window)->text(), QStringLiteral("&Guía de uso"));
    QCOMPARE(controls::Guia1(window)->shortcut(), QKeySequence(Qt::Key_F1));
    // The guide is written only now, right before F1 is pressed.
    QVERIFY(writeFile(guide, "<html></html>"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QCOMPARE(w.opened.urls, QList<QUrl>({QUrl::fromLocalFile(guide)}));

    // Missing, the message names where it was looked for, as an error.
    QVERIFY(QFile::remove(guide));
    // Triggered directly; with the file removed, nothing new is opened and one warning is shown.
    controls::Guia1(*w.window)->trigger();
    QCOMPARE(w.opened.urls.size(), 1);
    QCOMPARE(w.prompts.warnings.size(), 1);
    // The warning shows the looked-up path with native separators.
    QVERIFY2(w.prompts.warnings[0].contains(QDir::toNativeSeparators(window.guideFile())),
             qPrintable(w.prompts.warnings[0]));
    QVERIFY(w.prompts.warnings[0].startsWith(QStringLiteral("No se encontró la guía de uso en ")));
    // "Acerca de ..." stays in the same menu.
    QCOMPARE(controls::Acercade1(window)->parent(), controls::Guia1(window)->parent());
}

void TestWindowUse::qtTextsInArgentineSpanish()
{
    irvalta::app::TAboutBox about;
    // No translator is installed yet, so "Aceptar" is the program's own text.
    QCOMPARE(about.findChild<QPushButton *>(QStringLiteral("OKButton"))->text(), QStringLiteral("Aceptar"));

    const std::unique_ptr<QTranslator> translator = irvalta::app::qtTranslator(
        QLocale(QLocale::Spanish, QLocale::Argentina));
    QVERIFY2(translator, "Qt's translations are not installed (qt6-translations-l10n)");
    QVERIFY(QCoreApplication::installTranslator(translator.get()));
    // The non-native dialog builds Qt's own widgets, whose labels and buttons the test can read.
    QFileDialog dialog(nullptr, QString(), QDir::tempPath(), QStringLiteral("Boletas (*.QR2)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    QStringList texts;
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        texts.append(label->text());
    for (const QPushButton *button : dialog.findChildren<QPushButton *>())
        texts.append(button->text());
    // Read before the translator is removed, since translate() is called on the translator object
    // itself.
    const QString typeOfAFolder = translator->translate("QAbstractFileIconProvider", "Folder");
    QCoreApplication::removeTranslator(translator.get());

    const QString all = texts.join(u'|');
    // Neither "Fichero" nor "fichero" may appear in any label or button text.
    QVERIFY2(!all.contains(QStringLiteral("ichero")), qPrintable(all));
    // Either form passes, with or without the mnemonic ampersand.
    QVERIFY2(all.contains(QStringLiteral("Nombre de archivo")) || all.contains(QStringLiteral("&Nombre de archivo")),
             qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("Archivos de tipo")), qPrintable(all));
    QCOMPARE(typeOfAFolder, QStringLiteral("Carpeta"));
}

IRVALTA_TEST(TestWindowUse)
