#include "cte/LeituraCte.h"

#include <cmath>
#include <initializer_list>
#include <map>

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QXmlStreamReader>

namespace cte {

namespace {

LeituraCte Recusado(const std::string& falha) {
    LeituraCte r;
    r.Falha = falha;
    return r;
}

bool SoDigitos(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string Texto(const QString& s) { return s.trimmed().toStdString(); }

// An amount as the layouts write it: digits, a point and at most two decimals; no sign, no exponent.
bool LeValor(const std::string& texto, double& valor) {
    const size_t ponto = texto.find('.');
    const std::string inteiros = texto.substr(0, ponto);
    const std::string decimais = ponto == std::string::npos ? "" : texto.substr(ponto + 1);
    if (inteiros.empty() || inteiros.size() > 15 || !SoDigitos(inteiros)) return false;
    if (ponto != std::string::npos && (decimais.empty() || decimais.size() > 2 || !SoDigitos(decimais))) return false;
    valor = QString::fromStdString(texto).toDouble();
    return std::isfinite(valor);
}

// The reader's place in the document: the local names of the open elements.
class Caminho {
public:
    void Entra(const QString& nome) { nomes_.push_back(nome); }
    void Sai() {
        if (!nomes_.empty()) nomes_.pop_back();
    }
    // The open elements end with these names (the last one the element just opened).
    bool Termina(std::initializer_list<const char*> sufixo) const {
        if (sufixo.size() > nomes_.size()) return false;
        auto it = nomes_.end() - static_cast<std::ptrdiff_t>(sufixo.size());
        for (const char* nome : sufixo)
            if (*it++ != QLatin1String(nome)) return false;
        return true;
    }
    bool Dentro(const char* nome) const {
        for (const QString& n : nomes_)
            if (n == QLatin1String(nome)) return true;
        return false;
    }
    size_t Profundidade() const { return nomes_.size(); }

private:
    std::vector<QString> nomes_;
};

struct Participante {
    std::string Documento, Nome;
};

// One pass over the document: every value the CT-e and its events carry, read by where it stands.
class Leitor {
public:
    explicit Leitor(const QByteArray& xml) : xml_(xml) {}

    LeituraCte Le() {
        while (!xml_.atEnd()) {
            const auto token = xml_.readNext();
            if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
                return Falha("O arquivo declara um DTD ou entidades, que não são aceitos.");
            if (token == QXmlStreamReader::StartElement) {
                if (caminho_.Profundidade() == 0) raiz_ = xml_.name().toString();
                caminho_.Entra(xml_.name().toString());
                if (!Elemento()) {
                    if (!resultado_.Falha.empty()) return resultado_;
                    break;  // the stream's own error, told below
                }
            } else if (token == QXmlStreamReader::EndElement) {
                caminho_.Sai();
            }
        }
        if (xml_.hasError()) {
            const QString linha = QString::number(xml_.lineNumber());
            if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                return Falha(raiz_.isEmpty()
                                 ? "O arquivo está vazio ou não é um XML."
                                 : "O arquivo está incompleto (termina na linha " + linha.toStdString() + ").");
            return Falha("O arquivo não é um XML válido (erro na linha " + linha.toStdString() + ").");
        }
        return Conclui();
    }

private:
    LeituraCte Falha(const std::string& texto) {
        resultado_ = Recusado(texto);
        return resultado_;
    }
    bool Para(const std::string& texto) {
        Falha(texto);
        return false;
    }

    // The element just opened: its attributes, or its text when it is a value read. False ends the reading.
    bool Elemento() {
        DocumentoCte& d = resultado_.Documento;
        if (caminho_.Termina({"infCte"})) {
            if (++documentos_ > 1) return Para("O arquivo traz mais de um CT-e.");
            const auto atributos = xml_.attributes();
            d.Versao = Texto(atributos.value("versao").toString());
            const std::string id = Texto(atributos.value("Id").toString());
            d.Chave = id.rfind("CTe", 0) == 0 ? id.substr(3) : id;
            return true;
        }
        if (caminho_.Termina({"vPrest", "Comp"})) {
            d.Componentes.emplace_back();
            return true;
        }
        if (caminho_.Dentro("infCte")) return ValorCte();
        if (caminho_.Termina({"infProt", "cStat"}))
            protocolo_.Status = TextoLido();
        else if (caminho_.Termina({"infProt", "xMotivo"}))
            d.Motivo = TextoLido();
        else if (caminho_.Termina({"infProt", "chCTe"}))
            protocolo_.Chave = TextoLido();
        else if (caminho_.Termina({"eventoCTe", "infEvento", "chCTe"}))
            Evento().Chave = TextoLido();
        else if (caminho_.Termina({"eventoCTe", "infEvento", "tpEvento"}))
            Evento().Tipo = TextoLido();
        else if (caminho_.Termina({"retEventoCTe", "infEvento", "cStat"}))
            Evento().Status = TextoLido();
        else if (caminho_.Termina({"eventoCTe"}))
            eventos_.emplace_back();
        return !xml_.hasError();
    }

    bool ValorCte() {
        DocumentoCte& d = resultado_.Documento;
        if (caminho_.Termina({"infCte", "ide", "mod"}))
            d.Modelo = TextoLido();
        else if (caminho_.Termina({"infCte", "ide", "serie"}))
            d.Serie = TextoLido();
        else if (caminho_.Termina({"infCte", "ide", "nCT"}))
            d.Numero = TextoLido();
        else if (caminho_.Termina({"infCte", "ide", "dhEmi"}))
            d.Emissao = TextoLido();
        else if (caminho_.Termina({"ide", "toma3", "toma"}) || caminho_.Termina({"ide", "toma4", "toma"}))
            tomador_ = TextoLido();
        else if (caminho_.Termina({"ide", "toma4", "CNPJ"}) || caminho_.Termina({"ide", "toma4", "CPF"}))
            toma4_.Documento = TextoLido();
        else if (caminho_.Termina({"ide", "toma4", "xNome"}))
            toma4_.Nome = TextoLido();
        else if (caminho_.Termina({"infCte", "emit", "CNPJ"}))
            d.CnpjEmitente = TextoLido();
        else if (caminho_.Termina({"infCte", "emit", "xNome"}))
            d.NomeEmitente = TextoLido();
        else if (caminho_.Termina({"vPrest", "vTPrest"}))
            valor_ = TextoLido();
        else if (caminho_.Termina({"vPrest", "Comp", "xNome"}))
            d.Componentes.back().Nome = TextoLido();
        else if (caminho_.Termina({"vPrest", "Comp", "vComp"})) {
            if (!LeValor(TextoLido(), d.Componentes.back().Valor))
                return Para("O valor de um componente (vComp) não é um número.");
        } else if (caminho_.Termina({"infDoc", "infNFe", "chave"}))
            d.ChavesNFe.push_back(TextoLido());
        else if (caminho_.Termina({"infDoc", "infNF", "nDoc"}))
            d.OutrosDocumentos.push_back("NF " + TextoLido());
        else if (caminho_.Termina({"infDoc", "infOutros", "nDoc"}))
            d.OutrosDocumentos.push_back("Outros " + TextoLido());
        else if (caminho_.Dentro("infModal") && caminho_.Termina({"placa"})) {
            const std::string placa = TextoLido();
            if (d.Placa.empty()) d.Placa = placa;
        } else {
            for (const char* papel : {"rem", "exped", "receb", "dest"}) {
                if (caminho_.Termina({"infCte", papel, "CNPJ"}) || caminho_.Termina({"infCte", papel, "CPF"}))
                    participantes_[papel].Documento = TextoLido();
                else if (caminho_.Termina({"infCte", papel, "xNome"}))
                    participantes_[papel].Nome = TextoLido();
            }
        }
        return !xml_.hasError();
    }

    // The text of a value element; readElementText closes it, so it leaves the path too.
    std::string TextoLido() {
        std::string texto = Texto(xml_.readElementText(QXmlStreamReader::SkipChildElements));
        caminho_.Sai();
        return texto;
    }

    // The event being read: its request (eventoCTe) opens it, the answer (retEventoCTe) follows it.
    EventoCte& Evento() {
        if (eventos_.empty()) eventos_.emplace_back();
        return eventos_.back();
    }

    LeituraCte Conclui() {
        const bool cte = raiz_ == "cteProc" || raiz_ == "CTe";
        const bool evento = raiz_ == "procEventoCTe" || raiz_ == "eventoCTe";
        if (evento && documentos_ == 0) {
            if (eventos_.empty() || eventos_.front().Chave.empty()) return Falha("O evento não traz a chave do CT-e.");
            resultado_.Tipo = Conteudo::Evento;
            resultado_.Evento = eventos_.front();
            return resultado_;
        }
        if (!cte || documentos_ == 0) return Falha("O arquivo não é um CT-e.");
        DocumentoCte& d = resultado_.Documento;
        if (d.Modelo != "57") return Falha("O documento é de modelo " + d.Modelo + ", não um CT-e (modelo 57).");
        if (d.Versao != "3.00" && d.Versao != "4.00")
            return Falha("O leiaute " + d.Versao + " do CT-e não é lido (só 3.00 e 4.00).");
        if (!LeValor(valor_, d.ValorPrestacao))
            return Falha("O valor total da prestação (vTPrest) falta ou não é um número.");
        const QDateTime emissao = QDateTime::fromString(QString::fromStdString(d.Emissao), Qt::ISODate);
        if (!emissao.isValid() || emissao.timeSpec() == Qt::LocalTime)
            return Falha("A data de emissão (dhEmi) falta ou não tem o fuso horário.");
        d.EmissaoUtcMs = emissao.toMSecsSinceEpoch();
        d.ChaveValida = ChaveValida(d.Chave);
        if (protocolo_.Chave.empty() || protocolo_.Chave == d.Chave) d.Status = protocolo_.Status;
        const Participante tomador = tomador_ == "0"   ? participantes_["rem"]
                                     : tomador_ == "1" ? participantes_["exped"]
                                     : tomador_ == "2" ? participantes_["receb"]
                                     : tomador_ == "3" ? participantes_["dest"]
                                                       : toma4_;
        d.CnpjTomador = tomador.Documento;
        d.NomeTomador = tomador.Nome;
        for (const EventoCte& e : eventos_)
            if (e.Chave == d.Chave && Cancela(e)) d.Cancelado = true;
        resultado_.Tipo = Conteudo::Cte;
        return resultado_;
    }

    QXmlStreamReader xml_;
    Caminho caminho_;
    QString raiz_;
    int documentos_ = 0;
    LeituraCte resultado_;
    std::string tomador_, valor_;
    Participante toma4_;
    std::map<std::string, Participante> participantes_;
    EventoCte protocolo_;  // the authorisation's key and status, kept apart until the key is compared
    std::vector<EventoCte> eventos_;
};

const char* const kGrandeDemais = "O arquivo tem mais de 2 MB e não é lido.";

}  // namespace

int DigitoVerificador(std::string_view primeiros43) {
    if (primeiros43.size() != 43 || !SoDigitos(primeiros43)) return -1;
    int soma = 0, peso = 2;
    for (size_t i = primeiros43.size(); i-- > 0;) {  // from the right
        soma += (primeiros43[i] - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

bool ChaveValida(std::string_view chave) {
    return chave.size() == 44 && SoDigitos(chave) && DigitoVerificador(chave.substr(0, 43)) == chave[43] - '0';
}

int64_t NumeroDaChave(std::string_view chave) {
    if (chave.size() != 44 || !SoDigitos(chave)) return -1;
    return std::stoll(std::string(chave.substr(25, 9)));
}

LeituraCte LeCte(const QByteArray& xml) {
    if (xml.size() > kTamanhoMaximo) return Recusado(kGrandeDemais);
    return Leitor(xml).Le();
}

LeituraCte LeArquivoCte(const QString& caminho) {
    QFile arquivo(caminho);
    if (QFileInfo(caminho).size() > kTamanhoMaximo) return Recusado(kGrandeDemais);
    if (!arquivo.open(QIODevice::ReadOnly))
        return Recusado("O arquivo não pode ser aberto: " + arquivo.errorString().toStdString());
    return LeCte(arquivo.read(kTamanhoMaximo + 1));  // a file grown since its size was read is refused too
}

}  // namespace cte
