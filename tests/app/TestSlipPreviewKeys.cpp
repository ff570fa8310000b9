/*
 * Qt Test cases for the slip preview window's keys and wheel: closing keys, zoom shortcuts,
 * Ctrl+wheel zoom, and the whole-page fit. shownPreview builds a blank two-page document and makes
 * the window active so its shortcuts answer, and wheel delivers a synthetic wheel event to the
 * scroll area's viewport. Zoom starts at 100 and moves in steps of 25 per key press or full wheel
 * notch. Cases that leave the window open delete it themselves; closingKeys instead waits for the
 * window to delete itself.
 */
#include "TestSlipPreviewKeys.h"

#include "DialogControls.h"
#include "TestRegistry.h"
#include "app/SlipPreviewWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QWheelEvent>

using irvalta::app::SlipPreviewWindow;

namespace {

// A preview of two blank pages of the given size in millimetres, shown and
// active so that its shortcuts answer.
QPointer<SlipPreviewWindow> shownPreview(double width = 210, double height = 297)
{
    irvalta::report::Document document;
    document.setup.width = width;
    document.setup.height = height;
    document.pages.resize(2);
    // Created without a parent; the QPointer turns null when the window deletes itself on close.
    QPointer<SlipPreviewWindow> preview = new SlipPreviewWindow(std::move(document));
    preview->show();
    preview->activateWindow();
    // Only a warning, so the case goes on and its own checks show whether the keys reached the
    // window.
    if (!QTest::qWaitForWindowActive(preview))
        qWarning("the preview window did not become active");
    return preview;
}

void wheel(QWidget *viewport, int delta, Qt::KeyboardModifiers modifiers)
{
    const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
    // The event sits at the viewport's centre with an empty pixel delta, so only the vertical
    // angle delta counts; sendEvent delivers it at once.
    QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &event);
}

} // namespace

void TestSlipPreviewKeys::closingKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier);
}

void TestSlipPreviewKeys::closingKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QPointer<SlipPreviewWindow> preview = shownPreview();
    // Typed where the focus is: the zoom box.
    controls::ZoomBox(*preview)->setFocus();
    QTest::keyClick(controls::ZoomBox(*preview), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Closed windows delete themselves.
    QTRY_VERIFY(preview.isNull());
}

void TestSlipPreviewKeys::zoomKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("zoom");
    QTest::newRow("Ctrl+plus") << int(Qt::Key_Plus) << int(Qt::ControlModifier) << 125;
    QTest::newRow("Ctrl+equals (plus without Shift)") << int(Qt::Key_Equal) << int(Qt::ControlModifier) << 125;
    QTest::newRow("Ctrl+minus") << int(Qt::Key_Minus) << int(Qt::ControlModifier) << 75;
    // Without Ctrl, minus is not a shortcut and the zoom stays at 100.
    QTest::newRow("minus alone") << int(Qt::Key_Minus) << int(Qt::NoModifier) << 100;
}

void TestSlipPreviewKeys::zoomKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, zoom);
    QPointer<SlipPreviewWindow> preview = shownPreview();
    QCOMPARE(preview->zoom(), 100);
    const int width = controls::PageImage(*preview)->pixmap().width();
    QTest::keyClick(controls::Scroll(*preview), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(preview->zoom(), zoom);
    // The page image's pixmap grows or shrinks with the zoom, and keeps its width at 100.
    QCOMPARE(controls::PageImage(*preview)->pixmap().width() > width, zoom > 100);
    QCOMPARE(controls::PageImage(*preview)->pixmap().width() < width, zoom < 100);
    delete preview;
}

void TestSlipPreviewKeys::ctrlWheelZooms_data()
{
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("zoom");
    // One notch is 120: +120 gives 125, two −120 give 50, three +40 add up to 120 for one step,
    // and +60 alone stays below a step.
    QTest::newRow("one notch up") << QList<int>{120} << int(Qt::ControlModifier) << 125;
    QTest::newRow("two notches down") << QList<int>{-120, -120} << int(Qt::ControlModifier) << 50;
    QTest::newRow("touchpad fractions add up to a notch") << QList<int>{40, 40, 40} << int(Qt::ControlModifier) << 125;
    QTest::newRow("less than a notch") << QList<int>{60} << int(Qt::ControlModifier) << 100;
    // Without Ctrl the wheel scrolls the page instead of zooming.
    QTest::newRow("the wheel alone scrolls") << QList<int>{120, 120} << int(Qt::NoModifier) << 100;
}

void TestSlipPreviewKeys::ctrlWheelZooms()
{
    QFETCH(QList<int>, deltas);
    QFETCH(int, modifiers);
    QFETCH(int, zoom);
    QPointer<SlipPreviewWindow> preview = shownPreview();
    for (int delta : deltas)
        wheel(controls::Scroll(*preview)->viewport(), delta, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(preview->zoom(), zoom);
    delete preview;
}

void TestSlipPreviewKeys::wholePageFitsTheWindow_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::newRow("A4 portrait: the height decides") << 210.0 << 297.0;
    QTest::newRow("a wide slip: the width decides") << 297.0 << 100.0;
}

void TestSlipPreviewKeys::wholePageFitsTheWindow()
{
    QFETCH(double, width);
    QFETCH(double, height);
    QPointer<SlipPreviewWindow> preview = shownPreview(width, height);
    preview->resize(900, 700);
    // QTRY waits until the window system has applied the size.
    QTRY_COMPARE(preview->size(), QSize(900, 700));
    const int entry = controls::ZoomBox(*preview)->findText(QStringLiteral("Página entera"));
    QVERIFY(entry >= 0);
    controls::ZoomBox(*preview)->setCurrentIndex(entry);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a user's pick
    // would emit it.
    emit controls::ZoomBox(*preview)->activated(entry);

    const QSize page = controls::PageImage(*preview)->pixmap().size();
    const QSize room = controls::Scroll(*preview)->viewport()->size();
    QVERIFY2(page.width() <= room.width() && page.height() <= room.height(),
             qPrintable(QStringLiteral("page %1x%2, room %3x%4")
                            .arg(page.width())
                            .arg(page.height())
                            .arg(room.width())
                            .arg(room.height())));
    // The side that decides fills the room to within one percent of zoom.
    const bool heightDecides = height / width > double(room.height()) / room.width();
    const double filled = heightDecides ? double(page.height()) / room.height() : double(page.width()) / room.width();
    // 0.98 leaves room for the zoom being a whole percentage.
    QVERIFY2(filled > 0.98, qPrintable(QString::number(filled)));
    delete preview;
}

IRVALTA_TEST(TestSlipPreviewKeys)
