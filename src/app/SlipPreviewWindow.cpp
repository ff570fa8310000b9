/*
 * Shows a report::Document in a separate window, one page at a time as an image, with page
 * buttons, a zoom box, shortcuts and Ctrl plus wheel zoom. Every change of page or zoom goes
 * through showPage or setZoom, which clamp the value and call render. render draws the current
 * page at a resolution scaled by m_zoom, then updateControls brings the page label, the buttons'
 * enabling and the zoom box in line with m_page and m_zoom.
 */
#include "app/SlipPreviewWindow.h"

#include "report/Painter.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <array>

namespace irvalta::app {
namespace {

// Pixels per inch at 100%. The fit modes also use it to turn the page's millimetres into pixels.
constexpr double kScreenDpi = 96;
constexpr int kMinZoom = 25;
constexpr int kMaxZoom = 400;
// Must stay sorted ascending, since zoomIn and zoomOut search it by bisection. Its ends equal
// kMinZoom and kMaxZoom.
constexpr std::array kZoomSteps{25, 50, 75, 100, 125, 150, 200, 300, 400};
// Zoom box entries that fit the page to the window rather than a percent.
constexpr int kFitWidth = 0;
// Neither fit value can be a zoom, because setZoom never goes below 25. So updateControls'
// findData never selects these entries.
constexpr int kFitPage = -1;
// One notch of a mouse wheel, in eighths of a degree.
constexpr int kWheelNotch = 120;

QPushButton *toolButton(QWidget *parent, const QString &name, const QString &caption, const QString &tip)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    return button;
}

} // namespace

SlipPreviewWindow::SlipPreviewWindow(report::Document document, QWidget *parent)
    : QWidget(parent, Qt::Window), m_document(std::move(document))
{
    setObjectName(QStringLiteral("SlipPreviewWindow"));
    // Closing destroys the window along with its document, so a pointer kept to it dangles
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::NonModal);
    setWindowTitle(QStringLiteral("Vista previa de la boleta"));

    auto *bar = new QHBoxLayout;
    m_firstPageButton = toolButton(this, QStringLiteral("FirstPage"), QStringLiteral("|<"),
                                   QStringLiteral("Primera página"));
    m_previousPageButton = toolButton(this, QStringLiteral("PreviousPage"), QStringLiteral("<"),
                                      QStringLiteral("Página anterior"));
    m_pageNumber = new QLabel(this);
    m_pageNumber->setObjectName(QStringLiteral("PageLabel"));
    m_nextPageButton = toolButton(this, QStringLiteral("NextPage"), QStringLiteral(">"),
                                  QStringLiteral("Página siguiente"));
    m_lastPageButton = toolButton(this, QStringLiteral("LastPage"), QStringLiteral(">|"),
                                  QStringLiteral("Última página"));
    m_zoomOutButton = toolButton(this, QStringLiteral("ZoomOut"), QStringLiteral("-"), QStringLiteral("Alejar"));
    m_zoomInButton = toolButton(this, QStringLiteral("ZoomIn"), QStringLiteral("+"), QStringLiteral("Acercar"));
    m_zoomList = new QComboBox(this);
    m_zoomList->setObjectName(QStringLiteral("ZoomBox"));
    for (int step : kZoomSteps)
        m_zoomList->addItem(QString::number(step) + QLatin1Char('%'), step);
    m_zoomList->addItem(QStringLiteral("Ancho de página"), kFitWidth);
    m_zoomList->addItem(QStringLiteral("Página entera"), kFitPage);
    for (QWidget *widget : std::initializer_list<QWidget *>{m_firstPageButton, m_previousPageButton, m_pageNumber,
                                                            m_nextPageButton, m_lastPageButton})
        bar->addWidget(widget);
    bar->addSpacing(24);
    for (QWidget *widget : std::initializer_list<QWidget *>{m_zoomOutButton, m_zoomList, m_zoomInButton})
        bar->addWidget(widget);
    bar->addStretch();

    m_pageScroll = new QScrollArea(this);
    m_pageScroll->setObjectName(QStringLiteral("Scroll"));
    m_pageScroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_pageScroll->setBackgroundRole(QPalette::Dark);
    m_pageImage = new QLabel;
    m_pageImage->setObjectName(QStringLiteral("PageImage"));
    m_pageScroll->setWidget(m_pageImage);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_pageScroll, 1);

    connect(m_firstPageButton, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(m_previousPageButton, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_nextPageButton, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(m_lastPageButton, &QPushButton::clicked, this, [this] { showPage(int(m_document.pages.size()) - 1); });
    connect(m_zoomInButton, &QPushButton::clicked, this, &SlipPreviewWindow::zoomIn);
    connect(m_zoomOutButton, &QPushButton::clicked, this, &SlipPreviewWindow::zoomOut);
    // activated fires only on the user's choice, not on updateControls' setCurrentIndex, so
    // syncing the box does not zoom again.
    connect(m_zoomList, &QComboBox::activated, this, [this](int index) {
        const int percent = m_zoomList->itemData(index).toInt();
        if (percent == kFitWidth)
            fitWidth();
        else if (percent == kFitPage)
            fitPage();
        else
            setZoom(percent);
    });
    addShortcuts();
    // Ctrl and the wheel zoom, as in other viewers; the wheel alone scrolls.
    m_pageScroll->viewport()->installEventFilter(this);

    resize(900, 700);
    render();
}

void SlipPreviewWindow::addShortcuts()
{
    const auto add = [this](const QKeySequence &keys, void (SlipPreviewWindow::*action)()) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, action);
    };
    add(QKeySequence(Qt::Key_Escape), &SlipPreviewWindow::closeWindow);
    add(QKeySequence(Qt::CTRL | Qt::Key_W), &SlipPreviewWindow::closeWindow);
    add(QKeySequence::ZoomIn, &SlipPreviewWindow::zoomIn);
    // Ctrl and the key that bears "+" without Shift on US keyboards.
    add(QKeySequence(Qt::CTRL | Qt::Key_Equal), &SlipPreviewWindow::zoomIn);
    add(QKeySequence::ZoomOut, &SlipPreviewWindow::zoomOut);
}

void SlipPreviewWindow::closeWindow()
{
    close();
}

bool SlipPreviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_pageScroll->viewport() || event->type() != QEvent::Wheel)
        return QWidget::eventFilter(watched, event);
    auto *wheel = static_cast<QWheelEvent *>(event);
    // Without Ctrl, any pending fraction is dropped and the event passes on, so the scroll area
    // scrolls.
    if (!(wheel->modifiers() & Qt::ControlModifier)) {
        m_wheelDelta = 0;
        return false;
    }
    // Touchpads send fractions of a notch: a step is made once they add up
    // to a whole one.
    m_wheelDelta += wheel->angleDelta().y();
    // For example, two touchpad events of 80 add up to 160: one zoomIn, with 40 kept for the next
    // event.
    for (; m_wheelDelta >= kWheelNotch; m_wheelDelta -= kWheelNotch)
        zoomIn();
    for (; m_wheelDelta <= -kWheelNotch; m_wheelDelta += kWheelNotch)
        zoomOut();
    // Consumed, so a zoom does not also scroll the page.
    return true;
}

void SlipPreviewWindow::zoomIn()
{
    // The first step above the current zoom, so an off-step zoom of 110 goes to 125. At 400
    // nothing is above, and it stays at kMaxZoom.
    const auto next = std::upper_bound(kZoomSteps.begin(), kZoomSteps.end(), m_zoom);
    setZoom(next == kZoomSteps.end() ? kMaxZoom : *next);
}

void SlipPreviewWindow::zoomOut()
{
    // The step before the first one not below the zoom. So 110 goes to 100 and 100 goes to 75; at
    // 25 it stays at kMinZoom.
    const auto below = std::lower_bound(kZoomSteps.begin(), kZoomSteps.end(), m_zoom);
    setZoom(below == kZoomSteps.begin() ? kMinZoom : *(below - 1));
}

void SlipPreviewWindow::showPage(int index)
{
    const int count = int(m_document.pages.size());
    // max(0, ...) keeps the range valid for an empty document, so m_page becomes 0.
    index = std::clamp(index, 0, std::max(0, count - 1));
    m_page = index;
    render();
}

void SlipPreviewWindow::setZoom(int percent)
{
    m_zoom = std::clamp(percent, kMinZoom, kMaxZoom);
    render();
}

void SlipPreviewWindow::fitWidth()
{
    const QSize room = m_pageScroll->viewport()->size() - QSize(2, 2);
    if (m_document.setup.width <= 0 || room.width() <= 0)
        return;
    // The page width is in millimetres. For example, 210 mm at 96 dpi is 793.7 px, so a room of
    // 794 gives int(100.04) = 100%.
    setZoom(int(room.width() / (m_document.setup.width / 25.4 * kScreenDpi) * 100));
}

void SlipPreviewWindow::fitPage()
{
    const QSize room = m_pageScroll->viewport()->size() - QSize(2, 2);
    if (m_document.setup.width <= 0 || m_document.setup.height <= 0 || room.width() <= 0 || room.height() <= 0)
        return;
    const double widthZoom = room.width() / (m_document.setup.width / 25.4 * kScreenDpi);
    const double heightZoom = room.height() / (m_document.setup.height / 25.4 * kScreenDpi);
    // The smaller ratio, so both sides fit. For example, with a room of 796×598 and a 210×297 mm
    // page, the ratios are 1.003 and 0.533, giving 53%.
    setZoom(int(std::min(widthZoom, heightZoom) * 100));
}

void SlipPreviewWindow::render()
{
    // With no pages a text stands in for the image, and the controls are still updated.
    if (m_document.pages.empty()) {
        m_pageImage->setText(QStringLiteral("La boleta no tiene páginas."));
    } else {
        // For example, a zoom of 150 renders at 144 dpi.
        const double dpi = kScreenDpi * m_zoom / 100.0;
        m_pageImage->setPixmap(QPixmap::fromImage(report::renderPage(m_document, m_page, dpi)));
    }
    // Resizes the label to the new image, so the scroll range follows the zoom.
    m_pageImage->adjustSize();
    updateControls();
}

void SlipPreviewWindow::updateControls()
{
    const int count = int(m_document.pages.size());
    // An empty document reads "Página 0 de 0", and all four page buttons go disabled.
    m_pageNumber->setText(QStringLiteral("Página ") + QString::number(count ? m_page + 1 : 0) + QStringLiteral(" de ")
                          + QString::number(count));
    m_firstPageButton->setEnabled(m_page > 0);
    m_previousPageButton->setEnabled(m_page > 0);
    m_nextPageButton->setEnabled(m_page + 1 < count);
    m_lastPageButton->setEnabled(m_page + 1 < count);
    m_zoomOutButton->setEnabled(m_zoom > kMinZoom);
    m_zoomInButton->setEnabled(m_zoom < kMaxZoom);
    // A zoom matching an entry selects it, for example a fit that lands on 100. Otherwise no entry
    // is selected and the placeholder shows the percent, such as "87%".
    const int at = m_zoomList->findData(m_zoom);
    if (at >= 0) {
        m_zoomList->setCurrentIndex(at);
    } else {
        m_zoomList->setCurrentIndex(-1);
        m_zoomList->setPlaceholderText(QString::number(m_zoom) + QLatin1Char('%'));
    }
}

} // namespace irvalta::app
