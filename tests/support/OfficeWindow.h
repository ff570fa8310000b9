#pragma once

#include "FakePrompts.h"
#include "MainControls.h"
#include "MakeDb.h"
#include "app/FormMain.h"
#include "data/DataModule.h"

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

// A main window shown on an office in a temporary folder, its tables built by
// makedb from `description` (runOfficeText(), demoOfficeText()), with
// `building` chosen and step 2 open; `error` says why not. The fakes answer
// its dialogs and the template editor's.
struct OfficeWindow {
    OfficeWindow(const QString &description, const QString &building)
    {
        if (description.isEmpty()) {
            error = QStringLiteral("no fixture");
            return;
        }
        const QString tables = dir.filePath(QStringLiteral("Tablas"));
        error = irvalta::makedb::buildFromText(description, tables).error();
        irvalta::data::TDM1::Options options;
        options.databaseDir = tables;
        options.workingDir = dir.path();
        dm = std::make_unique<irvalta::data::TDM1>(options);
        dm->DataModuleCreate();
        window = std::make_unique<irvalta::app::TFormMain>(prompts, QByteArray("7C19E2A0F5B3D"));
        window->setDataModule(dm.get());
        window->setDocumentsFolder(dir.filePath(QStringLiteral("out")));
        window->setTemplateEditorPrompts(&editorPrompts);
        window->show();
        controls::CBConsorcios(*window)->setCurrentIndex(controls::CBConsorcios(*window)->findText(building));
        controls::BitBtn2(*window)->click();
    }

    QTemporaryDir dir;
    QString error;
    std::unique_ptr<irvalta::data::TDM1> dm;
    FakePrompts prompts;
    FakeEditorPrompts editorPrompts;
    std::unique_ptr<irvalta::app::TFormMain> window;
};
