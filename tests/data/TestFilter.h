/*
 * Declares the private test slots of TestFilter for Qt Test to run; each slot ending in _data
 * supplies the rows of the slot with the same name.
 */
#pragma once
#include <QObject>

class TestFilter : public QObject {
    Q_OBJECT
private slots:
    void rows_data();
    void rows();
    void errors_data();
    void errors();
    void errorMessageNamesTextAndPosition();
    void quotedTextCannotChangeTheFilter();
    void quoting_data();
    void quoting();
    void indexGivesTheRowsOfAScan();
};
