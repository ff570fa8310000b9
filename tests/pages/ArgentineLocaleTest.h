#pragma once

#include <QLocale>
#include <QObject>

// A page test run under the locale of the office's machines, es_AR: the
// pages format their numbers and dates with the default locale.
class ArgentineLocaleTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }
};
