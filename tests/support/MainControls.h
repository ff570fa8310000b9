#pragma once

#include "Controls.h"
#include "app/FormMain.h"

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

inline QLabel *Image3(const irvalta::app::TFormMain &w)
{
    return find<QLabel>(w, "Image3");
}
inline QLabel *StatusPanel1(const irvalta::app::TFormMain &w)
{
    return find<QLabel>(w, "StatusPanel1");
}
inline QStackedWidget *Panels(const irvalta::app::TFormMain &w)
{
    return find<QStackedWidget>(w, "Panels");
}
inline QWidget *Panel1(const irvalta::app::TFormMain &w)
{
    return find<QWidget>(w, "Panel1");
}
inline QWidget *Panel2(const irvalta::app::TFormMain &w)
{
    return find<QWidget>(w, "Panel2");
}
inline QWidget *Panel3(const irvalta::app::TFormMain &w)
{
    return find<QWidget>(w, "Panel3");
}
inline QAction *Configurar1(const irvalta::app::TFormMain &w)
{
    return find<QAction>(w, "Configurar1");
}
inline QAction *Boletas1(const irvalta::app::TFormMain &w)
{
    return find<QAction>(w, "Boletas1");
}
inline QAction *TodosLosConsorcios1(const irvalta::app::TFormMain &w)
{
    return find<QAction>(w, "TodosLosConsorcios1");
}
inline QAction *Salir1(const irvalta::app::TFormMain &w)
{
    return find<QAction>(w, "Salir1");
}
inline QAction *Acercade1(const irvalta::app::TFormMain &w)
{
    return find<QAction>(w, "Acercade1");
}
inline QAction *Guia1(const irvalta::app::TFormMain &w)
{
    return find<QAction>(w, "Guia1");
}
inline QComboBox *CBConsorcios(const irvalta::app::TFormMain &w)
{
    return find<QComboBox>(w, "CBConsorcios");
}
inline QLabel *LabelConsorcioName(const irvalta::app::TFormMain &w)
{
    return find<QLabel>(w, "LabelConsorcioName");
}
inline QLabel *LabelLiquidacionName(const irvalta::app::TFormMain &w)
{
    return find<QLabel>(w, "LabelLiquidacionName");
}
inline QLabel *LabelVence(const irvalta::app::TFormMain &w)
{
    return find<QLabel>(w, "LabelVence");
}
inline QPushButton *BitBtn2(const irvalta::app::TFormMain &w)
{
    return find<QPushButton>(w, "BitBtn2");
}
inline QLabel *LabelConsorcioName2(const irvalta::app::TFormMain &w)
{
    return find<QLabel>(w, "LabelConsorcioName2");
}
inline QLabel *LabelLiquidacionName2(const irvalta::app::TFormMain &w)
{
    return find<QLabel>(w, "LabelLiquidacionName2");
}
inline QPushButton *BtnCrearInforme(const irvalta::app::TFormMain &w)
{
    return find<QPushButton>(w, "BtnCrearInforme");
}
inline QCheckBox *CBGenerarPrueba(const irvalta::app::TFormMain &w)
{
    return find<QCheckBox>(w, "CBGenerarPrueba");
}
inline QCheckBox *CheckBoxVerPDF(const irvalta::app::TFormMain &w)
{
    return find<QCheckBox>(w, "CheckBoxVerPDF");
}
inline QCheckBox *CheckBoxAbrirCarpeta(const irvalta::app::TFormMain &w)
{
    return find<QCheckBox>(w, "CheckBoxAbrirCarpeta");
}
inline QPlainTextEdit *Memo1(const irvalta::app::TFormMain &w)
{
    return find<QPlainTextEdit>(w, "Memo1");
}
inline QProgressBar *ProgressBar2(const irvalta::app::TFormMain &w)
{
    return find<QProgressBar>(w, "ProgressBar2");
}
inline QPushButton *BtnCancelarInforme(const irvalta::app::TFormMain &w)
{
    return find<QPushButton>(w, "BtnCancelarInforme");
}
inline QLabel *LabelTimePDF(const irvalta::app::TFormMain &w)
{
    return find<QLabel>(w, "LabelTimePDF");
}
inline QPushButton *Button1(const irvalta::app::TFormMain &w)
{
    return find<QPushButton>(w, "Button1");
}
inline QPushButton *Button2(const irvalta::app::TFormMain &w)
{
    return find<QPushButton>(w, "Button2");
}
inline QPushButton *BitBtn4(const irvalta::app::TFormMain &w)
{
    return find<QPushButton>(w, "BitBtn4");
}
inline QPushButton *BtnSiguiente(const irvalta::app::TFormMain &w)
{
    return find<QPushButton>(w, "BtnSiguiente");
}
inline QTableWidget *LV1(const irvalta::app::TFormMain &w)
{
    return find<QTableWidget>(w, "LV1");
}
inline QCheckBox *CheckBox1(const irvalta::app::TFormMain &w)
{
    return find<QCheckBox>(w, "CheckBox1");
}
inline QPushButton *BitBtn1(const irvalta::app::TFormMain &w)
{
    return find<QPushButton>(w, "BitBtn1");
}
inline QPushButton *BitBtn3(const irvalta::app::TFormMain &w)
{
    return find<QPushButton>(w, "BitBtn3");
}
inline QCheckBox *CBPruebaMail(const irvalta::app::TFormMain &w)
{
    return find<QCheckBox>(w, "CBPruebaMail");
}
inline QProgressBar *ProgressBar1(const irvalta::app::TFormMain &w)
{
    return find<QProgressBar>(w, "ProgressBar1");
}
inline QLabel *LabelTime(const irvalta::app::TFormMain &w)
{
    return find<QLabel>(w, "LabelTime");
}
inline QLabel *LabelResumen(const irvalta::app::TFormMain &w)
{
    return find<QLabel>(w, "LabelResumen");
}
inline QPushButton *btnCancelarEnvio(const irvalta::app::TFormMain &w)
{
    return find<QPushButton>(w, "btnCancelarEnvio");
}
inline QPushButton *BitBtn5(const irvalta::app::TFormMain &w)
{
    return find<QPushButton>(w, "BitBtn5");
}

} // namespace controls
