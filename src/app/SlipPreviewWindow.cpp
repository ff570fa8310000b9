#include "app/SlipPreviewWindow.h"

#include "report/Painter.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace irvalta::app {
namespace {

constexpr double kScreenDpi = 96;
constexpr int kMinZoom = 25;
constexpr int kMaxZoom = 400;
constexpr std::array kZoomSteps{25, 50, 75, 100, 125, 150, 200, 300, 400};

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
    ZoomBox->addItem(QStringLiteral("Ancho de página"), 0);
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
    connect(ZoomIn, &QPushButton::clicked, this, [this] {
        const auto next = std::upper_bound(kZoomSteps.begin(), kZoomSteps.end(), m_zoom);
        setZoom(next == kZoomSteps.end() ? kMaxZoom : *next);
    });
    connect(ZoomOut, &QPushButton::clicked, this, [this] {
        const auto below = std::lower_bound(kZoomSteps.begin(), kZoomSteps.end(), m_zoom);
        setZoom(below == kZoomSteps.begin() ? kMinZoom : *(below - 1));
    });
    connect(ZoomBox, &QComboBox::activated, this, [this](int index) {
        const int percent = ZoomBox->itemData(index).toInt();
        if (percent == 0)
            fitWidth();
        else
            setZoom(percent);
    });

    resize(900, 700);
    render();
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
    const double pageWidthInches = m_document.setup.width / 25.4;
    const int room = Scroll->viewport()->width() - 2;
    if (pageWidthInches <= 0 || room <= 0)
        return;
    setZoom(int(room / (pageWidthInches * kScreenDpi) * 100));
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
