#pragma once
#include <QObject>

// Notes stored as rich text reduced to what a reader sees, and any bytes at
// all read without a fault.
class TestRichText : public QObject {
    Q_OBJECT
private slots:
    void plainText_data();
    void plainText();
    void brokenMarkupEndsQuietly_data();
    void brokenMarkupEndsQuietly();
    void deepGroupsStayBounded();
    void everyPrefixOfANote();
};
