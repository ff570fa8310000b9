#pragma once

#include "Controls.h"
#include "app/AboutBox.h"
#include "app/FormBoletasSetup.h"
#include "app/FormSetup.h"
#include "app/MonthDialog.h"
#include "app/SlipPreviewWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>

// The controls of the windows beside the main one (the dialogs, the slip's
// preview, the about box) as the tests reach them: by their object names.
namespace controls {

// The settings dialog (TFormSetup).
inline QLineEdit *EditSMTP(const irvalta::app::TFormSetup &w)
{
    return find<QLineEdit>(w, "EditSMTP");
}
inline QLineEdit *EditPort(const irvalta::app::TFormSetup &w)
{
    return find<QLineEdit>(w, "EditPort");
}
inline QLineEdit *EditTamanoMaximo(const irvalta::app::TFormSetup &w)
{
    return find<QLineEdit>(w, "EditTamanoMaximo");
}
inline QLineEdit *EditMailUser(const irvalta::app::TFormSetup &w)
{
    return find<QLineEdit>(w, "EditMailUser");
}
inline QLineEdit *EditMailPass(const irvalta::app::TFormSetup &w)
{
    return find<QLineEdit>(w, "EditMailPass");
}
inline QLineEdit *EditCC(const irvalta::app::TFormSetup &w)
{
    return find<QLineEdit>(w, "EditCC");
}
inline QLineEdit *EditMailReply(const irvalta::app::TFormSetup &w)
{
    return find<QLineEdit>(w, "EditMailReply");
}
inline QPlainTextEdit *MemoBody(const irvalta::app::TFormSetup &w)
{
    return find<QPlainTextEdit>(w, "MemoBody");
}
inline QLineEdit *EditOficina(const irvalta::app::TFormSetup &w)
{
    return find<QLineEdit>(w, "EditOficina");
}
inline QPushButton *BtnCambiarOficina(const irvalta::app::TFormSetup &w)
{
    return find<QPushButton>(w, "BtnCambiarOficina");
}
// The office page's note; the menu's entry for that page carries the same
// name, so it is looked for in the page.
inline QLabel *LabelOficina(const irvalta::app::TFormSetup &w)
{
    return find<QLabel>(*find<QWidget>(w, "PanelOficinaSection"), "LabelOficina");
}
// "Aceptar" and "Cancelar".
inline QPushButton *BitBtn3(const irvalta::app::TFormSetup &w)
{
    return find<QPushButton>(w, "BitBtn3");
}
inline QPushButton *BitBtn1(const irvalta::app::TFormSetup &w)
{
    return find<QPushButton>(w, "BitBtn1");
}
inline QPushButton *BtnProbarConexion(const irvalta::app::TFormSetup &w)
{
    return find<QPushButton>(w, "BtnProbarConexion");
}
inline QStackedWidget *Sections(const irvalta::app::TFormSetup &w)
{
    return find<QStackedWidget>(w, "Sections");
}
// The section menu's entry (PanelCorreo, PanelMensajes, PanelOficina) and its
// label (LabelCorreo, ...).
inline const char *const kSetupEntries[] = {"Correo", "Mensajes", "Oficina"};
inline QFrame *MenuStrip(const irvalta::app::TFormSetup &w, int section)
{
    return find<QFrame>(w, QByteArray("Panel").append(kSetupEntries[section]).constData());
}
inline QLabel *MenuLabel(const irvalta::app::TFormSetup &w, int section)
{
    return find<QLabel>(*find<QWidget>(w, "PanelOpciones"),
                        QByteArray("Label").append(kSetupEntries[section]).constData());
}

// The slip templates dialog (TFormBoletasSetup).
inline QTableWidget *DBGrid1(const irvalta::app::TFormBoletasSetup &w)
{
    return find<QTableWidget>(w, "DBGrid1");
}
inline QLineEdit *DBEditBoleta(const irvalta::app::TFormBoletasSetup &w)
{
    return find<QLineEdit>(w, "DBEditBoleta");
}
// "...".
inline QToolButton *SpeedButton1(const irvalta::app::TFormBoletasSetup &w)
{
    return find<QToolButton>(w, "SpeedButton1");
}
inline QPushButton *BtnGuardar(const irvalta::app::TFormBoletasSetup &w)
{
    return find<QPushButton>(w, "BtnGuardar");
}
inline QPushButton *BtnEditarBoleta(const irvalta::app::TFormBoletasSetup &w)
{
    return find<QPushButton>(w, "BtnEditarBoleta");
}
inline QPushButton *BtnNuevaBoleta(const irvalta::app::TFormBoletasSetup &w)
{
    return find<QPushButton>(w, "BtnNuevaBoleta");
}
// "Cerrar" of the top strip.
inline QLabel *Label3(const irvalta::app::TFormBoletasSetup &w)
{
    return find<QLabel>(w, "Label3");
}

// The month's dialog (MonthDialog).
inline QTableWidget *LVConsorcios(const irvalta::app::MonthDialog &w)
{
    return find<QTableWidget>(w, "LVConsorcios");
}
inline QCheckBox *CheckBoxTodos(const irvalta::app::MonthDialog &w)
{
    return find<QCheckBox>(w, "CheckBoxTodos");
}
inline QPushButton *BtnCrearInformes(const irvalta::app::MonthDialog &w)
{
    return find<QPushButton>(w, "BtnCrearInformes");
}
inline QPushButton *BtnEnviar(const irvalta::app::MonthDialog &w)
{
    return find<QPushButton>(w, "BtnEnviar");
}
inline QPushButton *BtnCancelar(const irvalta::app::MonthDialog &w)
{
    return find<QPushButton>(w, "BtnCancelar");
}
inline QPushButton *BtnActualizar(const irvalta::app::MonthDialog &w)
{
    return find<QPushButton>(w, "BtnActualizar");
}
inline QLabel *LabelConsorcio(const irvalta::app::MonthDialog &w)
{
    return find<QLabel>(w, "LabelConsorcio");
}
inline QProgressBar *ProgressConsorcio(const irvalta::app::MonthDialog &w)
{
    return find<QProgressBar>(w, "ProgressConsorcio");
}
inline QProgressBar *ProgressMes(const irvalta::app::MonthDialog &w)
{
    return find<QProgressBar>(w, "ProgressMes");
}
inline QLabel *LabelTiempo(const irvalta::app::MonthDialog &w)
{
    return find<QLabel>(w, "LabelTiempo");
}
inline QTableWidget *LVResumen(const irvalta::app::MonthDialog &w)
{
    return find<QTableWidget>(w, "LVResumen");
}
inline QPushButton *BtnGuardarResumen(const irvalta::app::MonthDialog &w)
{
    return find<QPushButton>(w, "BtnGuardarResumen");
}
inline QPushButton *BtnCerrar(const irvalta::app::MonthDialog &w)
{
    return find<QPushButton>(w, "BtnCerrar");
}

// The slip's preview ("Ver Boleta", SlipPreviewWindow).
inline QPushButton *FirstPage(const irvalta::app::SlipPreviewWindow &w)
{
    return find<QPushButton>(w, "FirstPage");
}
inline QPushButton *PreviousPage(const irvalta::app::SlipPreviewWindow &w)
{
    return find<QPushButton>(w, "PreviousPage");
}
inline QPushButton *NextPage(const irvalta::app::SlipPreviewWindow &w)
{
    return find<QPushButton>(w, "NextPage");
}
inline QPushButton *LastPage(const irvalta::app::SlipPreviewWindow &w)
{
    return find<QPushButton>(w, "LastPage");
}
inline QLabel *PageLabel(const irvalta::app::SlipPreviewWindow &w)
{
    return find<QLabel>(w, "PageLabel");
}
inline QPushButton *ZoomOut(const irvalta::app::SlipPreviewWindow &w)
{
    return find<QPushButton>(w, "ZoomOut");
}
inline QPushButton *ZoomIn(const irvalta::app::SlipPreviewWindow &w)
{
    return find<QPushButton>(w, "ZoomIn");
}
inline QComboBox *ZoomBox(const irvalta::app::SlipPreviewWindow &w)
{
    return find<QComboBox>(w, "ZoomBox");
}
inline QScrollArea *Scroll(const irvalta::app::SlipPreviewWindow &w)
{
    return find<QScrollArea>(w, "Scroll");
}
inline QLabel *PageImage(const irvalta::app::SlipPreviewWindow &w)
{
    return find<QLabel>(w, "PageImage");
}

// The about box (TAboutBox).
inline QLabel *Version(const irvalta::app::TAboutBox &w)
{
    return find<QLabel>(w, "Version");
}

} // namespace controls
