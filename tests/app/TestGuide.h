#pragma once
#include <QObject>

// The user's guide as the build makes it from docs/guia.
class TestGuide : public QObject {
    Q_OBJECT
private slots:
    void everyPageLinkAndPictureIsThere();
};
