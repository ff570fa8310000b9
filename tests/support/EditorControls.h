/*
 * Names the slip template editor's widgets and actions as Control constants. Each constant calls
 * controls::find with its object name on the window it is given. If the window has no child of
 * that type and name, the program stops through qFatal, which ends the whole test run rather than
 * just the current slot. Canvas, Properties and Contract use the editor's own widget classes, and
 * the rest are standard Qt widgets and QActions. A test writes, for example,
 * controls::ComboZoom(editor) and gets a typed pointer back.
 */
#pragma once

#include "Controls.h"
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
// object names. The canvas and the two panels are named for their classes,
// the tabs that hold the panels ("Panels", as the main window's steps) for
// what they are.
namespace controls {

// The editor window (TemplateEditor).
inline constexpr Control<irvalta::app::TemplateEditorCanvas> Canvas{"TemplateEditorCanvas"};
inline constexpr Control<QScrollArea> CanvasScroll{"CanvasScroll"};
inline constexpr Control<irvalta::app::TemplatePropertyPanel> Properties{"TemplatePropertyPanel"};
inline constexpr Control<irvalta::app::TemplateContractPanel> Contract{"TemplateContractPanel"};
// This tab widget's object name is "Panels", not its class name.
inline constexpr Control<QTabWidget> PanelTabs{"Panels"};
inline constexpr Control<QComboBox> ComboZoom{"ComboZoom"};
inline constexpr Control<QComboBox> ComboGrid{"ComboGrid"};
inline constexpr Control<QCheckBox> CheckShowGrid{"CheckShowGrid"};
inline constexpr Control<QCheckBox> CheckSnap{"CheckSnap"};
inline constexpr Control<QLabel> LabelPointer{"LabelPointer"};
inline constexpr Control<QLabel> LabelWarnings{"LabelWarnings"};
// Actions are QObjects, so findChild reaches them by object name as long as they are children of
// the window passed in.
inline constexpr Control<QAction> ActionSave{"ActionSave"};
inline constexpr Control<QAction> ActionSaveAs{"ActionSaveAs"};
inline constexpr Control<QAction> ActionPreview{"ActionPreview"};
inline constexpr Control<QAction> ActionClose{"ActionClose"};
inline constexpr Control<QAction> ActionUndo{"ActionUndo"};
inline constexpr Control<QAction> ActionRedo{"ActionRedo"};
inline constexpr Control<QAction> ActionDelete{"ActionDelete"};
inline constexpr Control<QAction> ActionInsertLabel{"ActionInsertLabel"};
inline constexpr Control<QAction> ActionInsertMemo{"ActionInsertMemo"};
inline constexpr Control<QAction> ActionInsertField{"ActionInsertField"};
inline constexpr Control<QAction> ActionInsertRectangle{"ActionInsertRectangle"};
inline constexpr Control<QAction> ActionInsertLine{"ActionInsertLine"};
inline constexpr Control<QAction> ActionInsertImage{"ActionInsertImage"};
inline constexpr Control<QAction> ActionRemoveBand{"ActionRemoveBand"};
inline constexpr Control<QAction> ActionZoomIn{"ActionZoomIn"};
inline constexpr Control<QAction> ActionZoomOut{"ActionZoomOut"};
inline constexpr Control<QAction> ActionZoomReset{"ActionZoomReset"};

// The properties of the chosen component (TemplatePropertyPanel).
inline constexpr Control<QLabel> Title{"Title"};
// findChild searches recursively, so these panel controls can be reached from the panel itself or
// from the editor window that holds it.
inline constexpr Control<QLabel> ErrorText{"ErrorText"};
inline constexpr Control<QLineEdit> EditName{"EditName"};
inline constexpr Control<QLabel> NameHint{"NameHint"};
inline constexpr Control<QPlainTextEdit> EditText{"EditText"};
inline constexpr Control<QLineEdit> EditField{"EditField"};
inline constexpr Control<QComboBox> ComboMask{"ComboMask"};
inline constexpr Control<QComboBox> ComboFont{"ComboFont"};
inline constexpr Control<QDoubleSpinBox> SpinFontSize{"SpinFontSize"};
inline constexpr Control<QCheckBox> CheckBold{"CheckBold"};
inline constexpr Control<QCheckBox> CheckItalic{"CheckItalic"};
inline constexpr Control<QCheckBox> CheckUnderline{"CheckUnderline"};
inline constexpr Control<QToolButton> ButtonFontColor{"ButtonFontColor"};
inline constexpr Control<QComboBox> ComboCharset{"ComboCharset"};
inline constexpr Control<QComboBox> ComboAlignment{"ComboAlignment"};
inline constexpr Control<QCheckBox> CheckWordWrap{"CheckWordWrap"};
inline constexpr Control<QCheckBox> CheckAutoSize{"CheckAutoSize"};
inline constexpr Control<QToolButton> ButtonBackground{"ButtonBackground"};
inline constexpr Control<QCheckBox> CheckTransparent{"CheckTransparent"};
inline constexpr Control<QDoubleSpinBox> SpinPenWidth{"SpinPenWidth"};
inline constexpr Control<QToolButton> ButtonPenColor{"ButtonPenColor"};
inline constexpr Control<QToolButton> ButtonFill{"ButtonFill"};
inline constexpr Control<QCheckBox> CheckNoFill{"CheckNoFill"};
inline constexpr Control<QComboBox> ComboDirection{"ComboDirection"};
inline constexpr Control<QToolButton> ButtonImage{"ButtonImage"};
inline constexpr Control<QCheckBox> CheckKeepAspect{"CheckKeepAspect"};
// These four spin boxes are separate controls from SpinBandHeight below, so a test must use the
// right name for the value it edits.
inline constexpr Control<QDoubleSpinBox> SpinLeft{"SpinLeft"};
inline constexpr Control<QDoubleSpinBox> SpinTop{"SpinTop"};
inline constexpr Control<QDoubleSpinBox> SpinWidth{"SpinWidth"};
inline constexpr Control<QDoubleSpinBox> SpinHeight{"SpinHeight"};
inline constexpr Control<QDoubleSpinBox> SpinBandHeight{"SpinBandHeight"};
inline constexpr Control<QToolButton> ButtonBandBackground{"ButtonBandBackground"};
// CheckBandTransparent and CheckTransparent are distinct names, so a test can tell the band's
// setting from the component's.
inline constexpr Control<QCheckBox> CheckBandTransparent{"CheckBandTransparent"};

// The names the filling fills (TemplateContractPanel).
inline constexpr Control<QLabel> Summary{"Summary"};
// Warnings is a list in the contract panel, separate from the editor's LabelWarnings label.
inline constexpr Control<QListWidget> Warnings{"Warnings"};
// The filled names are held in a tree, so tests read them as QTreeWidget items rather than as list
// rows.
inline constexpr Control<QTreeWidget> Names{"Names"};

} // namespace controls
