// The CT-e reader on files written by the tests: what each layout carries, and every kind of
// file that is no CT-e, each refused with its reason and never a crash.
#include <gtest/gtest.h>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "cte/LeituraCte.h"
#include "support/CteXml.h"

namespace {

using cte::Conteudo;
using cte_teste::Cte;

// With TALIX_CTE_CORPUS naming a folder, the files read here are kept there: the fuzzer's corpus
// (fuzz/corpus/cte_reader) is made of them.
void Guarda(const std::string& nome, const std::string& xml) {
    // An unset variable and an empty one both give an empty array, so an ordinary run writes
    // nothing.
    const QByteArray pasta = qgetenv("TALIX_CTE_CORPUS");
    if (pasta.isEmpty()) return;
    // The replacement applies to the file name alone, not to the folder: "an NF-e" is kept as
    // "an-NF-e". The folder is not created here, and a file that cannot be opened is skipped
    // without failing the test.
    QFile arquivo(QString::fromUtf8(pasta) + "/" + QString::fromStdString(nome).replace(' ', '-'));
    if (arquivo.open(QIODevice::WriteOnly)) arquivo.write(QByteArray::fromStdString(xml));
}

// Reads from memory, without a file; FileSizeLimit is the test that goes through LeArquivoCte.
cte::LeituraCte Le(const std::string& xml) { return cte::LeCte(QByteArray::fromStdString(xml)); }

// Keys whose weighted sums leave each remainder; 0 and 1 both give the digit 0.
struct DigitoCase {
    // The key without its check digit, which is the 44th.
    const char* primeiros43;
    // -1 stands for a text that is not 43 digits and so has no check digit.
    int digito;
};
// The weights run 2 to 9 from the right and start again. The key ending in 6 sums to 484 = 44 x
// 11, remainder 0. Ending in 1 it loses 5 x 2 and gives 474, remainder 1; ending in 7 it gives
// 486, remainder 2, digit 11 - 2 = 9; ending in 0 it gives 472, remainder 10, digit 11 - 10 = 1.
const DigitoCase kDigitos[] = {
    {"5206043300991100250655012000000780026730161", 5},  // the NF-e manual's own example
    {"5026123456789000011257001000000123000000006", 0},  // remainder 0
    {"5026123456789000011257001000000123000000001", 0},  // remainder 1
    {"5026123456789000011257001000000123000000007", 9},  // remainder 2
    {"5026123456789000011257001000000123000000000", 1},  // remainder 10
    {"502612345678900001125700100000012300000000", -1},  // 42 digits
    {"50261234567890000112570010000001230000000x6", -1},
};

TEST(ChaveCte, CheckDigitIsModulus11WithWeightsTwoToNine) {
    for (const auto& c : kDigitos) {
        EXPECT_EQ(cte::DigitoVerificador(c.primeiros43), c.digito) << c.primeiros43;
        // The malformed rows have no digit to append, so a full key is built just for the others.
        if (c.digito >= 0) {
            EXPECT_TRUE(cte::ChaveValida(std::string(c.primeiros43) + std::to_string(c.digito))) << c.primeiros43;
            // The next digit, with 9 wrapping to 0, is a wrong one, and the same key must then
            // fail.
            EXPECT_FALSE(cte::ChaveValida(std::string(c.primeiros43) + std::to_string((c.digito + 1) % 10)));
        }
    }
    EXPECT_EQ(cte::NumeroDaChave(cte_teste::ChaveNFe("123.456.789-09", 112)), 112);
    // A text too short to be a key gives -1 instead of a number cut from the wrong place.
    EXPECT_EQ(cte::NumeroDaChave("123"), -1);
}

// Both layouts, authorised and bare, carry the same values to the desk.
TEST(LeituraCte, ReadsEveryValueOfBothLayouts) {
    // Two layouts, each with and without the authorisation around it, make four files. They differ
    // in the expected plate, status and authorisation; the other values must come out the same.
    for (const char* versao : {"3.00", "4.00"}) {
        for (bool autorizado : {true, false}) {
            Cte c;
            c.Versao = versao;
            c.Autorizado = autorizado;
            c.Numero = 4471;
            c.Serie = 2;
            c.Valor = "2350.00";
            // The components add up to the total: 2100.00 + 250.00 = 2350.00.
            c.Componentes = {{"Frete peso", "2100.00"}, {"Pedagio", "250.00"}};
            c.ChavesNFe = {cte_teste::ChaveNFe("123.456.789-09", 98), cte_teste::ChaveNFe("123.456.789-09", 99)};
            c.Placa = "BRT7F90";
            c.Emissao = "2026-12-17T23:10:00-04:00";
            const std::string onde = std::string(versao) + (autorizado ? " cteProc" : " CTe");
            Guarda(onde, cte_teste::Xml(c));
            const auto r = Le(cte_teste::Xml(c));
            // Stops this test when the file is refused, since the checks below would then compare
            // an unfilled document; the reader's reason is printed.
            ASSERT_EQ(r.Tipo, Conteudo::Cte) << onde << ": " << r.Falha;
            const auto& d = r.Documento;
            EXPECT_EQ(d.Versao, versao);
            EXPECT_EQ(d.Chave, c.ChaveCalculada());
            EXPECT_TRUE(d.ChaveValida) << onde;
            EXPECT_EQ(d.Modelo, "57");
            EXPECT_EQ(d.Serie, "2");
            EXPECT_EQ(d.Numero, "4471");
            EXPECT_EQ(d.Emissao, "2026-12-17T23:10:00-04:00");
            // 23:10 at -04:00 is 03:10 UTC on the next day. The hour is chosen to cross midnight,
            // so a reader that dropped the offset would be four hours and one date off, while
            // Emissao keeps the text as written.
            EXPECT_EQ(d.EmissaoUtcMs, 1797563400000LL) << "the instant, 18/12/2026 03:10 UTC";
            EXPECT_EQ(d.CnpjEmitente, "34567890000112");
            EXPECT_EQ(d.NomeEmitente, "Transportes Rodoboi Ltda.");
            EXPECT_EQ(d.CnpjTomador, "12345678000190") << "toma3 = 3 names the recipient";
            EXPECT_DOUBLE_EQ(d.ValorPrestacao, 2350.0);
            ASSERT_EQ(d.Componentes.size(), 2u);
            EXPECT_EQ(d.Componentes[1].Nome, "Pedagio");
            EXPECT_DOUBLE_EQ(d.Componentes[1].Valor, 250.0);
            EXPECT_EQ(d.ChavesNFe, c.ChavesNFe);
            EXPECT_EQ(d.Placa, std::string(versao) == "3.00" ? "BRT7F90" : "") << "only 3.00 carries the vehicle";
            EXPECT_EQ(d.Status, autorizado ? "100" : "");
            // Without a protocol the status is empty, and an empty status does not count as
            // authorised.
            EXPECT_EQ(cte::Autorizado(d), autorizado);
            EXPECT_FALSE(d.Cancelado);
        }
    }
}

TEST(LeituraCte, PayerNamedInToma4) {
    Cte c;
    // Here the payer is written out with a CNPJ and name of its own, instead of a code pointing to
    // one of the other parties.
    c.Toma4 = true;
    c.CnpjTomador = "23456789000101";
    c.NomeTomador = "Agropecuária Pantanal Ltda.";
    const auto r = Le(cte_teste::Xml(c));
    ASSERT_EQ(r.Tipo, Conteudo::Cte) << r.Falha;
    EXPECT_EQ(r.Documento.CnpjTomador, "23456789000101");
    EXPECT_EQ(r.Documento.NomeTomador, "Agropecuária Pantanal Ltda.");
}

// The authorisation and cancellation states a file may carry.
TEST(LeituraCte, AuthorisationAndCancellation) {
    Cte negado;
    // The reader passes on a status other than 100 as it stands; the refusal comes later, in the
    // matching, as NaoAutorizado.
    negado.Status = "110";
    EXPECT_EQ(Le(cte_teste::Xml(negado)).Documento.Status, "110");

    Cte cancelado;
    cancelado.Cancelamento = true;
    Guarda("cancelled", cte_teste::Xml(cancelado));
    Guarda("event", cte_teste::Evento(cancelado.ChaveCalculada()));
    EXPECT_TRUE(Le(cte_teste::Xml(cancelado)).Documento.Cancelado);

    // A protocol of another key authorises nothing.
    Cte outro;
    std::string xml = cte_teste::Xml(outro);
    const std::string chave = outro.ChaveCalculada();
    // Replaces the 7 characters of the tag and the 44 digits of the key, so the protocol names
    // CT-e 999 while the document keeps its own key. If the tag were not found, replace would
    // throw std::out_of_range and the test would fail rather than pass on an unaltered file.
    xml.replace(xml.find("<chCTe>" + chave), 7 + 44, "<chCTe>" + Cte{.Numero = 999}.ChaveCalculada());
    EXPECT_EQ(Le(xml).Documento.Status, "");

    // The event as a file of its own.
    const auto evento = Le(cte_teste::Evento(chave));
    ASSERT_EQ(evento.Tipo, Conteudo::Evento) << evento.Falha;
    EXPECT_EQ(evento.Evento.Chave, chave);
    // Cancelling takes both the event type and its acceptance: the default event has both, type
    // 110110 fails the first and status 573 the second.
    EXPECT_TRUE(cte::Cancela(evento.Evento));
    EXPECT_FALSE(cte::Cancela(Le(cte_teste::Evento(chave, "110110")).Evento)) << "a correction letter cancels nothing";
    EXPECT_FALSE(cte::Cancela(Le(cte_teste::Evento(chave, "110111", "573")).Evento)) << "a refused event";
}

TEST(LeituraCte, WrongCheckDigitIsReadAndMarked) {
    Cte c;
    std::string chave = c.ChaveCalculada();
    // Adds one to the last digit, with 9 wrapping to 0, so the result differs from the right digit
    // in each case.
    chave.back() = chave.back() == '9' ? '0' : static_cast<char>(chave.back() + 1);
    c.ChaveEscrita = chave;
    const auto r = Le(cte_teste::Xml(c));
    // A wrong key is no reason to refuse the file: it is still read as a CT-e, and the matching
    // can then show it as ChaveInvalida.
    ASSERT_EQ(r.Tipo, Conteudo::Cte) << r.Falha;
    EXPECT_EQ(r.Documento.Chave, chave);
    EXPECT_FALSE(r.Documento.ChaveValida);
}

// Changes the first occurrence alone. When the text is not there the file comes back unaltered,
// and a case built on it fails because a good CT-e is not Invalido.
std::string Troca(std::string xml, const std::string& de, const std::string& para) {
    const size_t at = xml.find(de);
    if (at != std::string::npos) xml.replace(at, de.size(), para);
    return xml;
}

// Files that are no CT-e: each refused with its reason.
TEST(LeituraCte, BadFilesAreRefusedWithTheirReason) {
    // A good file that most cases alter in one place, so that the refusal can be put down to that
    // change.
    const std::string bom = cte_teste::Xml(Cte{});
    // Entities nested in three levels: a is 10 characters, b six times a, c seven times b, so &c;
    // would expand to 420. The size is harmless; the declaration itself must be refused.
    const std::string risos =
        "<?xml version=\"1.0\"?><!DOCTYPE cteProc [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;\">]><cteProc>&c;</cteProc>";
    // substr(38) drops the generated file's XML declaration, which is allowed just at the very
    // start. Left behind the DOCTYPE it would make the file malformed, and the case would fail for
    // another reason. The two documents case cuts it likewise.
    const std::string externa = "<?xml version=\"1.0\"?><!DOCTYPE CTe [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" +
                                Troca(cte_teste::Xml(Cte{.Autorizado = false}).substr(38), "<xNome>Transportes",
                                      "<xNome>&x;Transportes");
    struct Caso {
        const char* nome;
        std::string xml;
        const char* falha;
    };
    // The sentences are compared whole, since they are what the user reads. 8.13e2 equals 813 and
    // NaN and inf are accepted by many number parsers, so these rows hold the reader to plain
    // decimal notation.
    const Caso casos[] = {
        {"empty", "", "O arquivo está vazio ou não é um XML."},
        {"text", "CT-e 4471 da Rodoboi, valor 2.350,00", "O arquivo não é um XML válido (erro na linha 1)."},
        {"truncated", bom.substr(0, bom.size() / 2), "O arquivo está incompleto (termina na linha 1)."},
        {"entities", risos, "O arquivo declara um DTD ou entidades, que não são aceitos."},
        {"external entity", externa, "O arquivo declara um DTD ou entidades, que não são aceitos."},
        {"undeclared entity", Troca(bom, "Rodoboi", "&rodoboi;"), "O arquivo não é um XML válido (erro na linha 1)."},
        {"an NF-e", "<nfeProc versao=\"4.00\"><NFe><infNFe Id=\"NFe1\"/></NFe></nfeProc>", "O arquivo não é um CT-e."},
        {"model 67", Troca(bom, "<mod>57</mod>", "<mod>67</mod>"),
         "O documento é de modelo 67, não um CT-e (modelo 57)."},
        {"layout 2.00", Troca(bom, "infCte versao=\"4.00\"", "infCte versao=\"2.00\""),
         "O leiaute 2.00 do CT-e não é lido (só 3.00 e 4.00)."},
        {"value NaN", Troca(bom, "<vTPrest>813.00", "<vTPrest>NaN"),
         "O valor total da prestação (vTPrest) falta ou não é um número."},
        {"value negative", Troca(bom, "<vTPrest>813.00", "<vTPrest>-813.00"),
         "O valor total da prestação (vTPrest) falta ou não é um número."},
        {"value with exponent", Troca(bom, "<vTPrest>813.00", "<vTPrest>8.13e2"),
         "O valor total da prestação (vTPrest) falta ou não é um número."},
        {"component not a number", Troca(bom, "<vComp>813.00", "<vComp>inf"),
         "O valor de um componente (vComp) não é um número."},
        {"date without offset", Troca(bom, "08:30:00-03:00</dhEmi>", "08:30:00</dhEmi>"),
         "A data de emissão (dhEmi) falta ou não tem o fuso horário."},
        {"two documents", Troca(bom, "</CTe>", "</CTe>" + cte_teste::Xml(Cte{.Autorizado = false}).substr(38)),
         "O arquivo traz mais de um CT-e."},
        {"event without key",
         "<procEventoCTe><eventoCTe><infEvento><tpEvento>110111</tpEvento></infEvento>"
         "</eventoCTe></procEventoCTe>",
         "O evento não traz a chave do CT-e."},
    };
    for (const auto& c : casos) {
        Guarda(c.nome, c.xml);
        const auto r = Le(c.xml);
        EXPECT_EQ(r.Tipo, Conteudo::Invalido) << c.nome;
        EXPECT_EQ(r.Falha, c.falha) << c.nome;
    }
}

// A 50 MB file is refused by its size, before it is read; one just under the limit is read.
TEST(LeituraCte, FileSizeLimit) {
    QTemporaryDir pasta;
    QFile grande(pasta.filePath("grande.xml"));
    ASSERT_TRUE(grande.open(QIODevice::WriteOnly));
    grande.write(QByteArray::fromStdString(cte_teste::Xml(Cte{})));
    // Extends the file without writing 50 MB from memory. It still begins with a good CT-e, so the
    // size is what refuses it.
    ASSERT_TRUE(grande.resize(50LL * 1024 * 1024));
    grande.close();
    EXPECT_EQ(cte::LeArquivoCte(grande.fileName()).Falha, "O arquivo tem mais de 2 MB e não é lido.");
    // The reader in memory has the same limit: one byte too many is reported as size, not as an
    // empty file.
    EXPECT_EQ(Le(std::string(cte::kTamanhoMaximo + 1, ' ')).Falha, "O arquivo tem mais de 2 MB e não é lido.");

    QFile limite(pasta.filePath("limite.xml"));
    ASSERT_TRUE(limite.open(QIODevice::WriteOnly));
    const std::string xml = cte_teste::Xml(Cte{});
    // Blanks after the root element are legal XML, so they pad the file to exactly kTamanhoMaximo
    // bytes, and that size is still accepted.
    limite.write(QByteArray::fromStdString(xml + std::string(cte::kTamanhoMaximo - xml.size(), ' ')));
    limite.close();
    EXPECT_EQ(cte::LeArquivoCte(limite.fileName()).Tipo, Conteudo::Cte);
    // rfind from position 0 tests the beginning of the sentence alone; what follows it is left
    // open.
    EXPECT_EQ(cte::LeArquivoCte(pasta.filePath("nenhum.xml")).Falha.rfind("O arquivo não pode ser aberto", 0), 0u);
}

}  // namespace
