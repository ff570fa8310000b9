/*
 * Gathers each main-window control the tests reach and pairs its object name with the widget class
 * it is expected to be. OfficeWindow calls CBConsorcios and BitBtn2 on a window and gets back a
 * pointer of that class. It uses them to pick a building and open step 2. The string in each
 * constant is the object name the control is found by, so it must match the window's name letter
 * for letter.
 */
#pragma once

#include "Controls.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QWidget>

// The main window's controls as the tests reach them: by their object names,
// the names the office's program gives them.
namespace controls {

// Because these are inline constexpr, every test file that includes this header shares one
// definition and pays no startup cost.
inline constexpr Control<QLabel> Image3{"Image3"};
inline constexpr Control<QLabel> StatusPanel1{"StatusPanel1"};
// Panels is typed as a QStackedWidget, while Panel1 to Panel3 are reached only as plain QWidgets,
// by name like the rest.
inline constexpr Control<QStackedWidget> Panels{"Panels"};
inline constexpr Control<QWidget> Panel1{"Panel1"};
inline constexpr Control<QWidget> Panel2{"Panel2"};
inline constexpr Control<QWidget> Panel3{"Panel3"};
// Menu entries are QActions, so a test triggers them instead of clicking a widget.
inline constexpr Control<QAction> Configurar1{"Configurar1"};
inline constexpr Control<QAction> Boletas1{"Boletas1"};
inline constexpr Control<QAction> TodosLosConsorcios1{"TodosLosConsorcios1"};
inline constexpr Control<QAction> Salir1{"Salir1"};
inline constexpr Control<QAction> Acercade1{"Acercade1"};
inline constexpr Control<QAction> Guia1{"Guia1"};
inline constexpr Control<QComboBox> CBConsorcios{"CBConsorcios"};
inline constexpr Control<QLabel> LabelConsorcioName{"LabelConsorcioName"};
inline constexpr Control<QLabel> LabelLiquidacionName{"LabelLiquidacionName"};
inline constexpr Control<QLabel> LabelVence{"LabelVence"};
// OfficeWindow clicks this after choosing a building in CBConsorcios. It expects step 2 to be open
// afterwards.
inline constexpr Control<QPushButton> BitBtn2{"BitBtn2"};
inline constexpr Control<QLabel> LabelConsorcioName2{"LabelConsorcioName2"};
inline constexpr Control<QLabel> LabelLiquidacionName2{"LabelLiquidacionName2"};
inline constexpr Control<QPushButton> BtnCrearInforme{"BtnCrearInforme"};
inline constexpr Control<QCheckBox> CBGenerarPrueba{"CBGenerarPrueba"};
inline constexpr Control<QCheckBox> CheckBoxVerPDF{"CheckBoxVerPDF"};
inline constexpr Control<QCheckBox> CheckBoxAbrirCarpeta{"CheckBoxAbrirCarpeta"};
inline constexpr Control<QPlainTextEdit> Memo1{"Memo1"};
inline constexpr Control<QProgressBar> ProgressBar2{"ProgressBar2"};
inline constexpr Control<QPushButton> BtnCancelarInforme{"BtnCancelarInforme"};
inline constexpr Control<QLabel> LabelTimePDF{"LabelTimePDF"};
inline constexpr Control<QPushButton> Button1{"Button1"};
inline constexpr Control<QPushButton> Button2{"Button2"};
inline constexpr Control<QPushButton> BitBtn4{"BitBtn4"};
inline constexpr Control<QPushButton> BtnSiguiente{"BtnSiguiente"};
inline constexpr Control<QTableWidget> LV1{"LV1"};
inline constexpr Control<QCheckBox> CheckBox1{"CheckBox1"};
inline constexpr Control<QCheckBox> CBPruebaMail{"CBPruebaMail"};
inline constexpr Control<QProgressBar> ProgressBar1{"ProgressBar1"};
inline constexpr Control<QLabel> LabelTime{"LabelTime"};
inline constexpr Control<QLabel> LabelResumen{"LabelResumen"};
inline constexpr Control<QPushButton> btnCancelarEnvio{"btnCancelarEnvio"};
inline constexpr Control<QPushButton> BitBtn5{"BitBtn5"};

} // namespace controls
