// CT-e files as a carrier's system writes them, built by the tests from the receipts they stand
// for: the key with its check digit, layout 3.00 or 4.00, authorised (cteProc) or bare, and the
// faults a clerk's folder may hold. No file is taken from outside.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <QDateTime>

#include "cte/LeituraCte.h"

namespace cte_teste {

inline std::string SoDigitos(const std::string& s) {
    std::string d;
    for (char c : s)
        if (c >= '0' && c <= '9') d += c;
    return d;
}

inline std::string Zeros(const std::string& s, size_t n) {
    return std::string(n > s.size() ? n - s.size() : 0, '0') + s;
}

// A 44-digit key: state 50, year and month, the issuer's CNPJ, the model, series, number, issue
// form 1 and a numeric code, then the check digit.
inline std::string Chave(const std::string& cnpj, const std::string& aamm, int serie, long long numero,
                         const std::string& modelo = "57") {
    const std::string base = "50" + aamm + Zeros(SoDigitos(cnpj), 14) + modelo + Zeros(std::to_string(serie), 3) +
                             Zeros(std::to_string(numero), 9) + "1" + Zeros(std::to_string(numero * 7 % 99999999), 8);
    return base + std::to_string(cte::DigitoVerificador(base));
}

// An NF-e key of a farmer's invoice whose number the receipt's GTA carries.
inline std::string ChaveNFe(const std::string& produtor, long long numero) {
    return Chave(produtor, "2612", 1, numero, "55");
}

struct Cte {
    std::string Versao = "4.00";
    bool Autorizado = true;  // cteProc with protCTe
    std::string Status = "100";
    std::string CnpjEmitente = "34567890000112", NomeEmitente = "Transportes Rodoboi Ltda.";
    std::string CnpjTomador = "12345678000190", NomeTomador = "Frigorífico Talix S.A.";
    bool Toma4 = false;  // the payer named in toma4 instead of as the recipient (toma3 = 3)
    int Serie = 1;
    long long Numero = 123;
    std::string Emissao = "2026-12-18T08:30:00-03:00";
    std::string Valor = "813.00";
    std::vector<std::pair<std::string, std::string>> Componentes = {{"Frete peso", "813.00"}};
    std::vector<std::string> ChavesNFe{};
    std::string Placa{};         // written in layout 3.00 only, where the road modal carries the vehicle
    std::string ChaveEscrita{};  // a key written in place of the right one
    bool Cancelamento = false;   // a cancellation event follows the document

    std::string ChaveCalculada() const { return Chave(CnpjEmitente, "2612", Serie, Numero); }
    std::string ChaveDoArquivo() const { return ChaveEscrita.empty() ? ChaveCalculada() : ChaveEscrita; }
};

// Early this morning, with the desk's offset: the demo's trucks arrive today.
inline std::string HojeCedo() {
    const QDateTime agora(QDate::currentDate(), QTime(5, 0));
    return agora.toOffsetFromUtc(agora.offsetFromUtc()).toString(Qt::ISODate).toStdString();
}

// A carrier's CT-e of this morning for the farmer's invoices numbered, at the value given.
inline Cte DaTransportadora(const char* cnpj, long long numero, const std::string& valor,
                            const std::vector<long long>& notas) {
    Cte c;
    c.CnpjEmitente = cnpj;
    c.Numero = numero;
    c.Valor = valor;
    c.Componentes = {{"Frete peso", valor}};
    for (long long n : notas) c.ChavesNFe.push_back(ChaveNFe("123.456.789-09", n));
    c.Emissao = HojeCedo();
    return c;
}

inline std::string Evento(const std::string& chave, const std::string& tipo = "110111",
                          const std::string& status = "135") {
    return "<procEventoCTe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/cte\"><eventoCTe versao=\"4.00\">"
           "<infEvento Id=\"ID" +
           tipo + chave + "01\"><cOrgao>50</cOrgao><tpAmb>1</tpAmb><CNPJ>" + chave.substr(6, 14) + "</CNPJ><chCTe>" +
           chave + "</chCTe><dhEvento>2026-12-18T12:00:00-03:00</dhEvento><tpEvento>" + tipo +
           "</tpEvento><nSeqEvento>1</nSeqEvento><detEvento versaoEvento=\"4.00\"><evCancCTe><descEvento>Cancelamento"
           "</descEvento><nProt>150260000000001</nProt><xJust>Erro no valor da prestacao</xJust></evCancCTe>"
           "</detEvento></infEvento></eventoCTe><retEventoCTe versao=\"4.00\"><infEvento><tpAmb>1</tpAmb>"
           "<cStat>" +
           status + "</cStat><xMotivo>Evento registrado e vinculado a CT-e</xMotivo><chCTe>" + chave +
           "</chCTe><tpEvento>" + tipo + "</tpEvento></infEvento></retEventoCTe></procEventoCTe>";
}

inline std::string Xml(const Cte& c) {
    const std::string chave = c.ChaveDoArquivo();
    std::string x = "<CTe xmlns=\"http://www.portalfiscal.inf.br/cte\"><infCte versao=\"" + c.Versao + "\" Id=\"CTe" +
                    chave + "\"><ide><cUF>50</cUF><cCT>" + chave.substr(35, 8) +
                    "</cCT><CFOP>5353</CFOP>"
                    "<natOp>PRESTACAO DE SERVICO DE TRANSPORTE</natOp><mod>57</mod><serie>" +
                    std::to_string(c.Serie) + "</serie><nCT>" + std::to_string(c.Numero) + "</nCT><dhEmi>" + c.Emissao +
                    "</dhEmi><tpImp>1</tpImp>"
                    "<tpEmis>1</tpEmis><cDV>" +
                    chave.substr(43) +
                    "</cDV><tpAmb>1</tpAmb><tpCTe>0</tpCTe>"
                    "<modal>01</modal><tpServ>0</tpServ><cMunIni>5002704</cMunIni><UFIni>MS</UFIni>"
                    "<cMunFim>5002704</cMunFim><UFFim>MS</UFFim>";
    x += c.Toma4 ? "<toma4><toma>4</toma><CNPJ>" + c.CnpjTomador + "</CNPJ><xNome>" + c.NomeTomador + "</xNome></toma4>"
                 : std::string("<toma3><toma>3</toma></toma3>");
    x += "</ide><emit><CNPJ>" + c.CnpjEmitente + "</CNPJ><IE>283000000</IE><xNome>" + c.NomeEmitente +
         "</xNome></emit><rem><CPF>12345678909</CPF><xNome>José Carlos da Silva</xNome></rem>"
         "<dest><CNPJ>" +
         (c.Toma4 ? std::string("45678901000123") : c.CnpjTomador) + "</CNPJ><xNome>" +
         (c.Toma4 ? std::string("Fazendas Reunidas Boi Gordo Ltda.") : c.NomeTomador) +
         "</xNome></dest>"
         "<vPrest><vTPrest>" +
         c.Valor + "</vTPrest><vRec>" + c.Valor + "</vRec>";
    for (const auto& [nome, valor] : c.Componentes)
        x += "<Comp><xNome>" + nome + "</xNome><vComp>" + valor + "</vComp></Comp>";
    x += "</vPrest><imp><ICMS><ICMS45><CST>40</CST></ICMS45></ICMS></imp><infCTeNorm><infCarga><vCarga>0.00</vCarga>"
         "<proPred>BOVINOS VIVOS</proPred></infCarga><infDoc>";
    for (const std::string& nfe : c.ChavesNFe) x += "<infNFe><chave>" + nfe + "</chave></infNFe>";
    x += "</infDoc><infModal versaoModal=\"" + c.Versao + "\"><rodo><RNTRC>12345678</RNTRC>";
    if (c.Versao == "3.00" && !c.Placa.empty())
        x += "<veic><placa>" + c.Placa + "</placa><RENAVAM>123456789</RENAVAM><tpProp>P</tpProp></veic>";
    x += "</rodo></infModal></infCTeNorm></infCte></CTe>";
    if (!c.Autorizado) return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + x;
    std::string p = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><cteProc versao=\"" + c.Versao +
                    "\" xmlns=\"http://www.portalfiscal.inf.br/cte\">" + x + "<protCTe versao=\"" + c.Versao +
                    "\"><infProt><tpAmb>1</tpAmb><verAplic>MS-4.00</verAplic><chCTe>" + chave + "</chCTe><dhRecbto>" +
                    c.Emissao + "</dhRecbto><nProt>150260000000001</nProt><cStat>" + c.Status +
                    "</cStat><xMotivo>Autorizado o uso do CT-e</xMotivo></infProt></protCTe>";
    if (c.Cancelamento) p += Evento(chave);
    return p + "</cteProc>";
}

}  // namespace cte_teste
