/*
 * Builds the fixed-size "Acerca de ..." dialog: a white window with a coloured banner, the product
 * name, the version line and an "Aceptar" button that accepts the dialog.
 */
#include "app/AboutBox.h"

#include "app/Look.h"

#include <QLabel>
#include <QPushButton>

namespace irvalta::app {

// Every control sits at a fixed position inside the 300×170 window, so the layout depends on this
// exact size.
TAboutBox::TAboutBox(QWidget *parent, const QString &version) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Acerca de ..."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(300, 170);
    setFont(msSansSerif());
    fillBackground(this, 0xFFFFFF);

    auto *banner = new QWidget(this);
    banner->setGeometry(0, 0, 300, 49);
    fillBackground(banner, colors::kBanner);
    makeLabel(banner, QStringLiteral("Irvalta"), calibri(12, true), Qt::white)->setGeometry(16, 0, 200, 49);

    auto *product = makeLabel(this, QStringLiteral("Irvalta"), calibri(13, true), winColor(colors::kHeading));
    product->setGeometry(16, 60, 268, 24);
    // The version text is appended after "Versión ".
    QLabel *versionLabel = makeLabel(this, QStringLiteral("Versión ") + version, font());
    versionLabel->setObjectName(QStringLiteral("Version"));
    versionLabel->setGeometry(16, 88, 268, 18);

    auto *ok = new QPushButton(QStringLiteral("Aceptar"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setGeometry(200, 130, 85, 27);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// The dialog is centred before the base class shows it, so it first appears already in place.
void TAboutBox::showEvent(QShowEvent *event)
{
    centreOnScreen(this);
    QDialog::showEvent(event);
}

} // namespace irvalta::app
