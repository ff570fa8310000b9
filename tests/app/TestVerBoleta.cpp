/*
 * Tests the "Ver Boleta" button (Button1) of step 2 on the main window. SlipWindow builds an
 * OfficeWindow from either the run office's text or the demo office's text, with the given
 * template path assigned to building 12. Clicking the button either reports a template problem
 * through FakePrompts or opens a SlipPreviewWindow, which preview() finds as a child of the main
 * window. The tests then read the preview's pages, texts, page buttons and zoom, and check that
 * the main button stays enabled and the owners' rows are left unfiltered.
 */
#include "TestVerBoleta.h"
#include "DialogControls.h"
#include "MainControls.h"

#include "FakePrompts.h"
#include "MakeDb.h"
#include "OfficeWindow.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "app/FormMain.h"
#include "app/SlipPreviewWindow.h"
#include "data/DataModule.h"
#include "data/Table.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using irvalta::app::SlipPreviewWindow;
using irvalta::app::TFormMain;

namespace {

// Chooses both which office text SlipWindow builds and which building name it opens.
enum class Tables { RunOffice, Demo };

// A main window with building 12 chosen and step 2 open, on the document run
// tests' office ("Torre Prueba") or on the demo office ("Torre Santa Fe
// 3260": its first owner's row is 12001, Pérez, María José, receipt 5401),
// with `templatePath` assigned to building 12.
struct SlipWindow : OfficeWindow {
    explicit SlipWindow(const QString &templatePath, Tables tables = Tables::RunOffice)
        : OfficeWindow(tables == Tables::Demo ? demoOfficeText(templatePath)
                                              : runOfficeText(QStringLiteral("Mayo 2024"), templatePath),
                       tables == Tables::Demo ? QStringLiteral("Torre Santa Fe 3260") : QStringLiteral("Torre Prueba"))
    {}

    // Returns null when no preview was opened, which the message tests rely on.
    SlipPreviewWindow *preview() const { return window->findChild<SlipPreviewWindow *>(); }
};

QString demoTemplate()
{
    // IRVALTA_SOURCE_DIR is joined at compile time, so the template is read from the source tree.
    return QStringLiteral(IRVALTA_SOURCE_DIR "/demo/Boleta.QR2");
}

} // namespace

void TestVerBoleta::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
}

void TestVerBoleta::cleanupTestCase()
{
    QLocale::setDefault(QLocale::c());
}

void TestVerBoleta::templateMessages_data()
{
    QTest::addColumn<QString>("templatePath");
    QTest::addColumn<QString>("message");
    QTest::newRow("no template assigned")
        << QString() << QStringLiteral("Falta definir el modelo de recibo a utilizar.");
    const QString missing = QStringLiteral("/no/such/folder/Boleta.QR2");
    // Worked example: the expected message is the fixed text followed directly by
    // "/no/such/folder/Boleta.QR2".
    QTest::newRow("no file at the path") << missing << QStringLiteral("No se encuentró el archivo ") + missing;
}

void TestVerBoleta::templateMessages()
{
    QFETCH(QString, templatePath);
    QFETCH(QString, message);
    SlipWindow w(templatePath);
    QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
    QCOMPARE(w.window->currentStep(), 2);
    controls::Button1(*w.window)->click();
    QCOMPARE(w.prompts.messages, QStringList{message});
    // When the template fails, no preview window is created and the button is left usable.
    QVERIFY(!w.preview());
    QVERIFY(controls::Button1(*w.window)->isEnabled());
}

void TestVerBoleta::previewShowsTheFilledSlip()
{
    // A file that is not a template: its load message, which names it; no window.
    QTemporaryDir files;
    // The temporary folder and this file are removed when `files` goes out of scope at the end of
    // the test.
    const QString notATemplate = files.filePath(QStringLiteral("Notas.QR2"));
    {
        QFile file(notATemplate);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Any non-template content will do. The file is closed at the brace, so the text is on
        // disk before the load.
        file.write("Esto no es una boleta.\r\n");
    }
    {
        // Scoped so that this window is gone before the demo office's window is built.
        SlipWindow w(notATemplate);
        QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
        controls::Button1(*w.window)->click();
        QCOMPARE(w.prompts.messages.size(), 1);
        QVERIFY2(w.prompts.messages.constFirst().contains(notATemplate), qPrintable(w.prompts.messages.constFirst()));
        QVERIFY(!w.preview());
        QVERIFY(controls::Button1(*w.window)->isEnabled());
    }

    SlipWindow w(demoTemplate(), Tables::Demo);
    QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
    // The assigned path reaches the settlement that the window shows.
    QCOMPARE(w.window->shownSettlement().slipTemplatePath, demoTemplate());
    controls::Button1(*w.window)->click();
    QVERIFY2(w.prompts.messages.isEmpty(), qPrintable(w.prompts.messages.join(u'\n')));
    SlipPreviewWindow *preview = w.preview();
    QVERIFY(preview);
    QVERIFY(preview->isVisible());
    QVERIFY(preview->isWindow());
    // Maximized and non-modal, so the main window stays usable while the slip is shown.
    QVERIFY(preview->windowState() & Qt::WindowMaximized);
    QCOMPARE(preview->windowModality(), Qt::NonModal);
    QVERIFY(controls::Button1(*w.window)->isEnabled());
    // The owners' rows are given back unfiltered, as a run leaves them.
    QVERIFY(w.dm->Liquidacion.filter().isEmpty());

    QStringList texts;
    // Texts are collected from every page, since the test does not depend on which page holds
    // them.
    for (const auto &page : preview->document().pages)
        texts += page.texts();
    // The filling's captions (unit, receipt number) and the template's data
    // field on the owner's own settlement row.
    QVERIFY2(texts.contains(QStringLiteral("U.F.1")), qPrintable(texts.join(u'|')));
    // Worked example: building 12 and receipt 5401 give "Nº 0012-00005401", 4 and 8 digits, padded
    // with zeros.
    QVERIFY(texts.contains(QStringLiteral("Nº 0012-00005401")));
    QVERIFY(texts.contains(QStringLiteral("Pérez, María José")));
    // Neither a zero number nor a bare "U.F." caption is left, so the captions were filled and not
    // left empty.
    QVERIFY(!texts.contains(QStringLiteral("Nº 0000-00000000")));
    QVERIFY(!texts.contains(QStringLiteral("U.F.")));
    // The owner's total, as the owners list would show it: a positive one
    // is written in words.
    QVERIFY2(std::any_of(texts.cbegin(), texts.cend(), [](const QString &t) { return t.contains(u"PESOS"); }),
             qPrintable(texts.join(u'|')));
    // The page was rendered into a non-empty image.
    QVERIFY(!controls::PageImage(*preview)->pixmap().isNull());
    preview->close();
}

void TestVerBoleta::previewPagesAndZoom()
{
    SlipWindow w(demoTemplate(), Tables::Demo);
    QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
    controls::Button1(*w.window)->click();
    SlipPreviewWindow *preview = w.preview();
    QVERIFY(preview);
    const int pages = int(preview->document().pages.size());
    QVERIFY(pages >= 1);
    QCOMPARE(preview->pageIndex(), 0);
    // Worked example: with 3 pages the label reads "Página 1 de 3".
    QCOMPARE(controls::PageLabel(*preview)->text(), QStringLiteral("Página 1 de ") + QString::number(pages));
    QVERIFY(!controls::PreviousPage(*preview)->isEnabled());
    // Next is enabled only when there is more than one page.
    QCOMPARE(controls::NextPage(*preview)->isEnabled(), pages > 1);
    controls::LastPage(*preview)->click();
    QCOMPARE(preview->pageIndex(), pages - 1);
    QVERIFY(!controls::NextPage(*preview)->isEnabled());

    // Width at the starting zoom, which the steps below treat as 100.
    const int width100 = controls::PageImage(*preview)->pixmap().width();
    controls::ZoomIn(*preview)->click();
    // Zoom moves in steps of 25: 100 → 125; two steps out then give 125 → 100 → 75.
    QCOMPARE(preview->zoom(), 125);
    QVERIFY(controls::PageImage(*preview)->pixmap().width() > width100);
    controls::ZoomOut(*preview)->click();
    controls::ZoomOut(*preview)->click();
    QCOMPARE(preview->zoom(), 75);
    QVERIFY(controls::PageImage(*preview)->pixmap().width() < width100);
    preview->close();
}

IRVALTA_TEST(TestVerBoleta)
