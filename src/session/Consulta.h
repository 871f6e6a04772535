// What the read-only windows (the carriers' statement, the freight history, the calculation
// breakdown) read through, and what they say of it: the standby the installation names, and how
// far behind it is when that is more than a few seconds. Without a standby they read Data_Base.
#pragma once

#include <string>

#include <QString>

class QWidget;
class TLabel;

namespace consulta {

// Behind by more than this, the window says so.
constexpr double kAtrasoAviso = 5;

// The logical database the read-only windows read through.
std::string Banco();
// What a window that read through Banco says: the standby's lag in words beyond kAtrasoAviso;
// that the primary was read when the standby could not be reached; empty otherwise.
QString Aviso(const std::string& Banco);
// A lag in words: "45 s", "2 min 5 s", "3 h 10 min".
QString TextoAtraso(double Segundos);
// The label a window shows the notice on, hidden until there is one.
TLabel* CriaAviso(QWidget* Janela);
// The notice on the window's label, the label hidden when there is none.
void MostraAviso(TLabel* Rotulo, const std::string& Banco);

}  // namespace consulta
