#pragma once
#include <QObject>

// The fonts shipped beside the program (document/BundledFonts.h).
class TestBundledFonts : public QObject {
    Q_OBJECT
private slots:
    void loadsTheFontFilesOfTheFolder();
};
