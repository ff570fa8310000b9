/*
 * Declares the Qt Test slots that check how mail messages are built and addressed; each slot
 * ending in _data supplies the table rows for the slot of the same name.
 */
#pragma once
#include <QObject>

class TestMailMessage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fillBodyPlaceholders_data();
    void fillBodyPlaceholders();
    void bodiesLineByLine();
    void bodiesWithoutTemplate();
    void structure_data();
    void structure();
    void headersOnTheWire();
    void quotedPrintable_data();
    void quotedPrintable();
    void recipientRows_data();
    void recipientRows();
    void endpoint_data();
    void endpoint();
};
