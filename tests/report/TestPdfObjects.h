#pragma once
#include <QObject>

// The PDF writer's object layer, byte for byte: numbers, content operators,
// dictionaries and arrays, streams, the cross-reference table and trailer.
class TestPdfObjects : public QObject {
    Q_OBJECT
private slots:
    void numbers_data();
    void numbers();
    void operators_data();
    void operators();
    void dictionaryAndArray();
    void streams();
    void wholeFile();
};
