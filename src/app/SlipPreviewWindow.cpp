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

constexpr double kScreenDpi = 96;
constexpr int kMinZoom = 25;
constexpr int kMaxZoom = 400;
constexpr std::array kZoomSteps{25, 50, 75, 100, 125, 150, 200, 300, 400};
// Zoom box entries that fit the page to the window rather than a percent.
constexpr int kFitWidth = 0;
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
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::NonModal);
    setWindowTitle(QStringLiteral("Vista previa de la boleta"));

    auto *bar = new QHBoxLayout;
    FirstPage = toolButton(this, QStringLiteral("FirstPage"), QStringLiteral("|<"), QStringLiteral("Primera página"));
    PreviousPage = toolButton(this, QStringLiteral("PreviousPage"), QStringLiteral("<"),
                              QStringLiteral("Página anterior"));
    PageLabel = new QLabel(this);
    PageLabel->setObjectName(QStringLiteral("PageLabel"));
    NextPage = toolButton(this, QStringLiteral("NextPage"), QStringLiteral(">"), QStringLiteral("Página siguiente"));
    LastPage = toolButton(this, QStringLiteral("LastPage"), QStringLiteral(">|"), QStringLiteral("Última página"));
    ZoomOut = toolButton(this, QStringLiteral("ZoomOut"), QStringLiteral("-"), QStringLiteral("Alejar"));
    ZoomIn = toolButton(this, QStringLiteral("ZoomIn"), QStringLiteral("+"), QStringLiteral("Acercar"));
    ZoomBox = new QComboBox(this);
    ZoomBox->setObjectName(QStringLiteral("ZoomBox"));
    for (int step : kZoomSteps)
        ZoomBox->addItem(QString::number(step) + QLatin1Char('%'), step);
    ZoomBox->addItem(QStringLiteral("Ancho de página"), kFitWidth);
    ZoomBox->addItem(QStringLiteral("Página entera"), kFitPage);
    for (QWidget *widget : std::initializer_list<QWidget *>{FirstPage, PreviousPage, PageLabel, NextPage, LastPage})
        bar->addWidget(widget);
    bar->addSpacing(24);
    for (QWidget *widget : std::initializer_list<QWidget *>{ZoomOut, ZoomBox, ZoomIn})
        bar->addWidget(widget);
    bar->addStretch();

    Scroll = new QScrollArea(this);
    Scroll->setObjectName(QStringLiteral("Scroll"));
    Scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Scroll->setBackgroundRole(QPalette::Dark);
    PageImage = new QLabel;
    PageImage->setObjectName(QStringLiteral("PageImage"));
    Scroll->setWidget(PageImage);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(Scroll, 1);

    connect(FirstPage, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(PreviousPage, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(NextPage, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(LastPage, &QPushButton::clicked, this, [this] { showPage(int(m_document.pages.size()) - 1); });
    connect(ZoomIn, &QPushButton::clicked, this, &SlipPreviewWindow::zoomIn);
    connect(ZoomOut, &QPushButton::clicked, this, &SlipPreviewWindow::zoomOut);
    connect(ZoomBox, &QComboBox::activated, this, [this](int index) {
        const int percent = ZoomBox->itemData(index).toInt();
        if (percent == kFitWidth)
            fitWidth();
        else if (percent == kFitPage)
            fitPage();
        else
            setZoom(percent);
    });
    addShortcuts();
    // Ctrl and the wheel zoom, as in other viewers; the wheel alone scrolls.
    Scroll->viewport()->installEventFilter(this);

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
    if (watched != Scroll->viewport() || event->type() != QEvent::Wheel)
        return QWidget::eventFilter(watched, event);
    auto *wheel = static_cast<QWheelEvent *>(event);
    if (!(wheel->modifiers() & Qt::ControlModifier)) {
        m_wheelDelta = 0;
        return false;
    }
    // Touchpads send fractions of a notch: a step is made once they add up
    // to a whole one.
    m_wheelDelta += wheel->angleDelta().y();
    for (; m_wheelDelta >= kWheelNotch; m_wheelDelta -= kWheelNotch)
        zoomIn();
    for (; m_wheelDelta <= -kWheelNotch; m_wheelDelta += kWheelNotch)
        zoomOut();
    return true;
}

void SlipPreviewWindow::zoomIn()
{
    const auto next = std::upper_bound(kZoomSteps.begin(), kZoomSteps.end(), m_zoom);
    setZoom(next == kZoomSteps.end() ? kMaxZoom : *next);
}

void SlipPreviewWindow::zoomOut()
{
    const auto below = std::lower_bound(kZoomSteps.begin(), kZoomSteps.end(), m_zoom);
    setZoom(below == kZoomSteps.begin() ? kMinZoom : *(below - 1));
}

void SlipPreviewWindow::showPage(int index)
{
    const int count = int(m_document.pages.size());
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
    const QSize room = Scroll->viewport()->size() - QSize(2, 2);
    if (m_document.setup.width <= 0 || room.width() <= 0)
        return;
    setZoom(int(room.width() / (m_document.setup.width / 25.4 * kScreenDpi) * 100));
}

void SlipPreviewWindow::fitPage()
{
    const QSize room = Scroll->viewport()->size() - QSize(2, 2);
    if (m_document.setup.width <= 0 || m_document.setup.height <= 0 || room.width() <= 0 || room.height() <= 0)
        return;
    const double widthZoom = room.width() / (m_document.setup.width / 25.4 * kScreenDpi);
    const double heightZoom = room.height() / (m_document.setup.height / 25.4 * kScreenDpi);
    setZoom(int(std::min(widthZoom, heightZoom) * 100));
}

void SlipPreviewWindow::render()
{
    if (m_document.pages.empty()) {
        PageImage->setText(QStringLiteral("La boleta no tiene páginas."));
    } else {
        const double dpi = kScreenDpi * m_zoom / 100.0;
        PageImage->setPixmap(QPixmap::fromImage(report::renderPage(m_document, m_page, dpi)));
    }
    PageImage->adjustSize();
    updateControls();
}

void SlipPreviewWindow::updateControls()
{
    const int count = int(m_document.pages.size());
    PageLabel->setText(QStringLiteral("Página ") + QString::number(count ? m_page + 1 : 0) + QStringLiteral(" de ")
                       + QString::number(count));
    FirstPage->setEnabled(m_page > 0);
    PreviousPage->setEnabled(m_page > 0);
    NextPage->setEnabled(m_page + 1 < count);
    LastPage->setEnabled(m_page + 1 < count);
    ZoomOut->setEnabled(m_zoom > kMinZoom);
    ZoomIn->setEnabled(m_zoom < kMaxZoom);
    const int at = ZoomBox->findData(m_zoom);
    if (at >= 0) {
        ZoomBox->setCurrentIndex(at);
    } else {
        ZoomBox->setCurrentIndex(-1);
        ZoomBox->setPlaceholderText(QString::number(m_zoom) + QLatin1Char('%'));
    }
}

} // namespace irvalta::app
