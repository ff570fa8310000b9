#include "app/AboutBox.h"

#include "app/Look.h"

#include <QLabel>
#include <QPushButton>

#ifndef IRVALTA_VERSION
#define IRVALTA_VERSION ""
#endif

namespace irvalta::app {

QString programVersion(const QString &version)
{
    const QString none = QStringLiteral("0.0.0.0");
    const QStringList parts = version.split(u'.');
    if (version.isEmpty() || parts.size() > 4)
        return none;
    QStringList numbers;
    for (const QString &part : parts) {
        bool ok = false;
        const uint value = part.toUInt(&ok);
        if (!ok || value > 0xFFFF) // each number is 16 bits
            return none;
        numbers.append(QString::number(value));
    }
    while (numbers.size() < 4)
        numbers.append(QStringLiteral("0"));
    return numbers.join(u'.');
}

QString buildVersion()
{
    return programVersion(QStringLiteral(IRVALTA_VERSION));
}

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
    Version = makeLabel(this, QStringLiteral("Versión ") + version, font());
    Version->setObjectName(QStringLiteral("Version"));
    Version->setGeometry(16, 88, 268, 18);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setGeometry(200, 130, 85, 27);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::showEvent(QShowEvent *event)
{
    centreOnScreen(this);
    QDialog::showEvent(event);
}

} // namespace irvalta::app
