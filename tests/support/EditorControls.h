#pragma once

#include "Controls.h"
#include "app/TemplateEditor.h"
#include "app/TemplateEditorCanvas.h"
#include "app/TemplateEditorPanels.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

// The slip template editor's controls as the tests reach them: by their
// object names. The canvas and the two panels are named for their classes.
namespace controls {

// The editor window (TemplateEditor).
inline irvalta::app::TemplateEditorCanvas *Canvas(const irvalta::app::TemplateEditor &w)
{
    return find<irvalta::app::TemplateEditorCanvas>(w, "TemplateEditorCanvas");
}
inline QScrollArea *CanvasScroll(const irvalta::app::TemplateEditor &w)
{
    return find<QScrollArea>(w, "CanvasScroll");
}
inline irvalta::app::TemplatePropertyPanel *Properties(const irvalta::app::TemplateEditor &w)
{
    return find<irvalta::app::TemplatePropertyPanel>(w, "TemplatePropertyPanel");
}
inline irvalta::app::TemplateContractPanel *Contract(const irvalta::app::TemplateEditor &w)
{
    return find<irvalta::app::TemplateContractPanel>(w, "TemplateContractPanel");
}
inline QTabWidget *Panels(const irvalta::app::TemplateEditor &w)
{
    return find<QTabWidget>(w, "Panels");
}
inline QComboBox *ComboZoom(const irvalta::app::TemplateEditor &w)
{
    return find<QComboBox>(w, "ComboZoom");
}
inline QComboBox *ComboGrid(const irvalta::app::TemplateEditor &w)
{
    return find<QComboBox>(w, "ComboGrid");
}
inline QCheckBox *CheckShowGrid(const irvalta::app::TemplateEditor &w)
{
    return find<QCheckBox>(w, "CheckShowGrid");
}
inline QCheckBox *CheckSnap(const irvalta::app::TemplateEditor &w)
{
    return find<QCheckBox>(w, "CheckSnap");
}
inline QLabel *LabelPointer(const irvalta::app::TemplateEditor &w)
{
    return find<QLabel>(w, "LabelPointer");
}
inline QLabel *LabelWarnings(const irvalta::app::TemplateEditor &w)
{
    return find<QLabel>(w, "LabelWarnings");
}
inline QAction *ActionSave(const irvalta::app::TemplateEditor &w)
{
    return find<QAction>(w, "ActionSave");
}
inline QAction *ActionSaveAs(const irvalta::app::TemplateEditor &w)
{
    return find<QAction>(w, "ActionSaveAs");
}
inline QAction *ActionPreview(const irvalta::app::TemplateEditor &w)
{
    return find<QAction>(w, "ActionPreview");
}
inline QAction *ActionClose(const irvalta::app::TemplateEditor &w)
{
    return find<QAction>(w, "ActionClose");
}
inline QAction *ActionUndo(const irvalta::app::TemplateEditor &w)
{
    return find<QAction>(w, "ActionUndo");
}
inline QAction *ActionRedo(const irvalta::app::TemplateEditor &w)
{
    return find<QAction>(w, "ActionRedo");
}
inline QAction *ActionDelete(const irvalta::app::TemplateEditor &w)
{
    return find<QAction>(w, "ActionDelete");
}
inline QAction *ActionInsertLabel(const irvalta::app::TemplateEditor &w)
{
    return find<QAction>(w, "ActionInsertLabel");
}
inline QAction *ActionInsertMemo(const irvalta::app::TemplateEditor &w)
{
    return find<QAction>(w, "ActionInsertMemo");
}
inline QAction *ActionInsertField(const irvalta::app::TemplateEditor &w)
{
    return find<QAction>(w, "ActionInsertField");
}
inline QAction *ActionInsertRectangle(const irvalta::app::TemplateEditor &w)
{
    return find<QAction>(w, "ActionInsertRectangle");
}
inline QAction *ActionInsertLine(const irvalta::app::TemplateEditor &w)
{
    return find<QAction>(w, "ActionInsertLine");
}
inline QAction *ActionInsertImage(const irvalta::app::TemplateEditor &w)
{
    return find<QAction>(w, "ActionInsertImage");
}
inline QAction *ActionRemoveBand(const irvalta::app::TemplateEditor &w)
{
    return find<QAction>(w, "ActionRemoveBand");
}
inline QAction *ActionZoomIn(const irvalta::app::TemplateEditor &w)
{
    return find<QAction>(w, "ActionZoomIn");
}
inline QAction *ActionZoomOut(const irvalta::app::TemplateEditor &w)
{
    return find<QAction>(w, "ActionZoomOut");
}
inline QAction *ActionZoomReset(const irvalta::app::TemplateEditor &w)
{
    return find<QAction>(w, "ActionZoomReset");
}

// The properties of the chosen component (TemplatePropertyPanel).
inline QLabel *Title(const irvalta::app::TemplatePropertyPanel &w)
{
    return find<QLabel>(w, "Title");
}
inline QLabel *ErrorText(const irvalta::app::TemplatePropertyPanel &w)
{
    return find<QLabel>(w, "ErrorText");
}
inline QLineEdit *EditName(const irvalta::app::TemplatePropertyPanel &w)
{
    return find<QLineEdit>(w, "EditName");
}
inline QLabel *NameHint(const irvalta::app::TemplatePropertyPanel &w)
{
    return find<QLabel>(w, "NameHint");
}
inline QPlainTextEdit *EditText(const irvalta::app::TemplatePropertyPanel &w)
{
    return find<QPlainTextEdit>(w, "EditText");
}
inline QLineEdit *EditField(const irvalta::app::TemplatePropertyPanel &w)
{
    return find<QLineEdit>(w, "EditField");
}
inline QComboBox *ComboMask(const irvalta::app::TemplatePropertyPanel &w)
{
    return find<QComboBox>(w, "ComboMask");
}
inline QComboBox *ComboFont(const irvalta::app::TemplatePropertyPanel &w)
{
    return find<QComboBox>(w, "ComboFont");
}
inline QDoubleSpinBox *SpinFontSize(const irvalta::app::TemplatePropertyPanel &w)
{
    return find<QDoubleSpinBox>(w, "SpinFontSize");
}
inline QCheckBox *CheckBold(const irvalta::app::TemplatePropertyPanel &w)
{
    return find<QCheckBox>(w, "CheckBold");
}
inline QCheckBox *CheckItalic(const irvalta::app::TemplatePropertyPanel &w)
{
    return find<QCheckBox>(w, "CheckItalic");
}
inline QCheckBox *CheckUnderline(const irvalta::app::TemplatePropertyPanel &w)
{
    return find<QCheckBox>(w, "CheckUnderline");
}
inline QToolButton *ButtonFontColor(const irvalta::app::TemplatePropertyPanel &w)
{
    return find<QToolButton>(w, "ButtonFontColor");
}
inline QComboBox *ComboCharset(const irvalta::app::TemplatePropertyPanel &w)
{
    return find<QComboBox>(w, "ComboCharset");
}
inline QComboBox *ComboAlignment(const irvalta::app::TemplatePropertyPanel &w)
{
    return find<QComboBox>(w, "ComboAlignment");
}
inline QCheckBox *CheckWordWrap(const irvalta::app::TemplatePropertyPanel &w)
{
    return find<QCheckBox>(w, "CheckWordWrap");
}
inline QCheckBox *CheckAutoSize(const irvalta::app::TemplatePropertyPanel &w)
{
    return find<QCheckBox>(w, "CheckAutoSize");
}
inline QToolButton *ButtonBackground(const irvalta::app::TemplatePropertyPanel &w)
{
    return find<QToolButton>(w, "ButtonBackground");
}
inline QCheckBox *CheckTransparent(const irvalta::app::TemplatePropertyPanel &w)
{
    return find<QCheckBox>(w, "CheckTransparent");
}
inline QDoubleSpinBox *SpinPenWidth(const irvalta::app::TemplatePropertyPanel &w)
{
    return find<QDoubleSpinBox>(w, "SpinPenWidth");
}
inline QToolButton *ButtonPenColor(const irvalta::app::TemplatePropertyPanel &w)
{
    return find<QToolButton>(w, "ButtonPenColor");
}
inline QToolButton *ButtonFill(const irvalta::app::TemplatePropertyPanel &w)
{
    return find<QToolButton>(w, "ButtonFill");
}
inline QCheckBox *CheckNoFill(const irvalta::app::TemplatePropertyPanel &w)
{
    return find<QCheckBox>(w, "CheckNoFill");
}
inline QComboBox *ComboDirection(const irvalta::app::TemplatePropertyPanel &w)
{
    return find<QComboBox>(w, "ComboDirection");
}
inline QToolButton *ButtonImage(const irvalta::app::TemplatePropertyPanel &w)
{
    return find<QToolButton>(w, "ButtonImage");
}
inline QCheckBox *CheckKeepAspect(const irvalta::app::TemplatePropertyPanel &w)
{
    return find<QCheckBox>(w, "CheckKeepAspect");
}
inline QDoubleSpinBox *SpinLeft(const irvalta::app::TemplatePropertyPanel &w)
{
    return find<QDoubleSpinBox>(w, "SpinLeft");
}
inline QDoubleSpinBox *SpinTop(const irvalta::app::TemplatePropertyPanel &w)
{
    return find<QDoubleSpinBox>(w, "SpinTop");
}
inline QDoubleSpinBox *SpinWidth(const irvalta::app::TemplatePropertyPanel &w)
{
    return find<QDoubleSpinBox>(w, "SpinWidth");
}
inline QDoubleSpinBox *SpinHeight(const irvalta::app::TemplatePropertyPanel &w)
{
    return find<QDoubleSpinBox>(w, "SpinHeight");
}
inline QDoubleSpinBox *SpinBandHeight(const irvalta::app::TemplatePropertyPanel &w)
{
    return find<QDoubleSpinBox>(w, "SpinBandHeight");
}
inline QToolButton *ButtonBandBackground(const irvalta::app::TemplatePropertyPanel &w)
{
    return find<QToolButton>(w, "ButtonBandBackground");
}
inline QCheckBox *CheckBandTransparent(const irvalta::app::TemplatePropertyPanel &w)
{
    return find<QCheckBox>(w, "CheckBandTransparent");
}

// The names the filling fills (TemplateContractPanel).
inline QLabel *Summary(const irvalta::app::TemplateContractPanel &w)
{
    return find<QLabel>(w, "Summary");
}
inline QListWidget *Warnings(const irvalta::app::TemplateContractPanel &w)
{
    return find<QListWidget>(w, "Warnings");
}
inline QTreeWidget *Names(const irvalta::app::TemplateContractPanel &w)
{
    return find<QTreeWidget>(w, "Names");
}

} // namespace controls
