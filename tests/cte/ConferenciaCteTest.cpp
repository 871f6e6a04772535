// The demo's receipts matched with CT-e files the test writes for them, one file for each state a
// clerk may meet, read from a folder as the window reads it; nothing is written by the matching.
#include <gtest/gtest.h>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <map>

#include "cte/ConferenciaCte.h"
#include "support/CteXml.h"
#include "support/DataBaseFixture.h"

namespace {

using cte::SituacaoCte;
using cte_teste::Cte;

// A CT-e is tied to receipts by its carrier's CNPJ together with the invoice numbers it names or
// the vehicle's plate, so the numbers each case passes to DaTransportadora decide which receipts
// of these carriers it can reach.
const char* const kRodoboi = "34567890000112";     // carrier 1: receipt 7001 (NF 112, KLM 5678), 7010 closed (NF 4420)
const char* const kPantaneiro = "67890123000145";  // carrier 2: receipts 7004 and 7005 (NF 4501, 4502)
const char* const kTransboi = "78901234000156";    // carrier 3: receipt 7006 (NF 77 and 78)
const char* const kCerrado = "24680135000191";     // carrier 11: receipt 7009 (NF 98)

// Runs on the demo data, logged in as ANA. Google Test builds a new fixture object for each
// TEST_F, so each test starts with an empty folder of its own.
class ConferenciaCte : public talix::test::DataBaseFixture {
protected:
    ConferenciaCte() : DataBaseFixture(talix::test::TestDatabase::Template::Demo, "ANA", "ana") {}

    // Writes one file into the test's folder, replacing one of the same name. The QFile closes
    // when the function returns, so its bytes are flushed before the matching reads them. A failed
    // ASSERT_TRUE leaves this helper, not the calling test.
    void Escreve(const std::string& nome, const std::string& xml) {
        QFile f(pasta_.filePath(QString::fromStdString(nome)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(xml));
    }

    // The folder and its files are deleted together with the fixture object.
    QTemporaryDir pasta_;
};

}  // namespace

TEST_F(ConferenciaCte, EveryStateOfAFolderOfTheDemosFiles) {
    // A second invoice numbered 112, on receipt 7003 of the same carrier and day: only the plate
    // tells 7001 from it.
    db_.exec(
        "insert into talix_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, numero_nota_fiscal_produtor) "
        "values (8600, '112');"
        "insert into talix_pec.gta (id_gta, id_recebimento_gado, numero_gta, id_nota_fiscal_produtor) "
        "values (8600, 7003, '900001', 8600)");
    // A CT-e of receipt 7009 stored before.
    const Cte lancado = cte_teste::DaTransportadora(kCerrado, 4471, "2350.00", {98});
    // Stores this CT-e under its own key for receipt 7009. File 05 carries the same key and is
    // JaLancado; file 06, number 4472 for the same invoice 98, finds the receipt taken by this key
    // and is OutroCte.
    db_.exec("call pkg_ordem_compra_gado.lanca_cte(1, '" + lancado.ChaveCalculada() +
             "', '1', '4471', '2026-12-17T10:00:00-03:00', '" + kCerrado +
             "', 'Cerrado', '12345678000190', 2350, "
             "null, null, null, '{7009}', null)");

    // One CT-e for two receipts: invoice 4501 leads to 7004 and 4502 to 7005, whose freights
    // together make 4183.50.
    Cte confere = cte_teste::DaTransportadora(kPantaneiro, 8890, "4183.50", {4501, 4502});
    // Receipt 7001 has a freight of 813.00, so a value of 850.00 leaves the difference of 37.00
    // expected below.
    Cte diverge = cte_teste::DaTransportadora(kRodoboi, 123, "850.00", {112});
    diverge.Versao = "3.00";
    // Without a plate, invoice 112 would fit both 7001 and 7003. The hyphen here and the blank in
    // porPlaca must both match the same vehicle.
    diverge.Placa = "KLM-5678";
    Cte ambiguo = cte_teste::DaTransportadora(kRodoboi, 124, "813.00", {112});  // 4.00: no plate
    Cte semRecebimento = cte_teste::DaTransportadora(kTransboi, 55, "3500.00", {999});
    Cte outroCte = cte_teste::DaTransportadora(kCerrado, 4472, "2350.00", {98});
    Cte fechado = cte_teste::DaTransportadora(kRodoboi, 98, "1361.00", {4420});
    Cte cancelado = cte_teste::DaTransportadora(kTransboi, 56, "3500.00", {77, 78});
    cancelado.Cancelamento = true;
    // Carries no cancellation itself: the event in file 17 names its key. The event's file name
    // sorts after this one's, so the result must not depend on meeting the event first.
    Cte canceladoPorEvento = cte_teste::DaTransportadora(kTransboi, 57, "3500.00", {77, 78});
    Cte bruto = cte_teste::DaTransportadora(kTransboi, 58, "3500.00", {77, 78});
    bruto.Autorizado = false;
    Cte negado = cte_teste::DaTransportadora(kTransboi, 59, "3500.00", {77, 78});
    negado.Status = "110";
    // Just the CNPJ is changed. The payer's name stays the company's, as the expected detail
    // shows, so it is the number that decides.
    Cte outroTomador = cte_teste::DaTransportadora(kTransboi, 60, "3500.00", {77, 78});
    outroTomador.CnpjTomador = "23456789000101";
    Cte chaveErrada = cte_teste::DaTransportadora(kTransboi, 61, "3500.00", {77, 78});
    chaveErrada.ChaveEscrita = chaveErrada.ChaveCalculada();
    // Turns a last digit of 0 into 1 and any other into 0. A key has one right check digit, so the
    // altered key is wrong whatever digit was computed.
    chaveErrada.ChaveEscrita.back() = chaveErrada.ChaveEscrita.back() == '0' ? '1' : '0';
    // No invoice at all: the carrier and the plate alone must lead to 7001.
    Cte porPlaca = cte_teste::DaTransportadora(kRodoboi, 125, "813.00", {});
    porPlaca.Versao = "3.00";
    porPlaca.Placa = "KLM 5678";

    Escreve("01-confere.xml", cte_teste::Xml(confere));
    Escreve("02-diverge.xml", cte_teste::Xml(diverge));
    Escreve("03-ambiguo.xml", cte_teste::Xml(ambiguo));
    Escreve("04-sem-recebimento.xml", cte_teste::Xml(semRecebimento));
    Escreve("05-ja-lancado.xml", cte_teste::Xml(lancado));
    Escreve("06-outro-cte.xml", cte_teste::Xml(outroCte));
    Escreve("07-fechado.xml", cte_teste::Xml(fechado));
    Escreve("08-cancelado.xml", cte_teste::Xml(cancelado));
    Escreve("09-cancelado-por-evento.xml", cte_teste::Xml(canceladoPorEvento));
    Escreve("10-nao-autorizado.xml", cte_teste::Xml(bruto));
    Escreve("11-negado.xml", cte_teste::Xml(negado));
    Escreve("12-tomador.xml", cte_teste::Xml(outroTomador));
    Escreve("13-chave.xml", cte_teste::Xml(chaveErrada));
    // The same content as file 01. The first of the two keeps its result and this one is marked
    // Duplicado, so the file names fix which is which.
    Escreve("14-duplicado.xml", cte_teste::Xml(confere));
    Escreve("15-texto.xml", "CT-e 8890 da Pantaneiro");
    Escreve("16-por-placa.xml", cte_teste::Xml(porPlaca));
    Escreve("17-evento.xml", cte_teste::Evento(canceladoPorEvento.ChaveCalculada()));
    Escreve("leia-me.txt", "not a CT-e and not read");

    const std::string antes = db_.scalar("select count(*) from talix_pec.cte_frete");
    // The list takes folders as well as single files; 1 is the company the files are matched for.
    const auto linhas = cte::ConfereArquivos({pasta_.path()}, 1);
    EXPECT_EQ(db_.scalar("select count(*) from talix_pec.cte_frete"), antes) << "matching writes nothing";

    // An empty detalhe means that the detail is not checked, and diferenca counts just for the
    // four states compared at the end of the loop.
    struct Esperado {
        SituacaoCte situacao;
        std::vector<int> recebimentos;
        double diferenca;
        std::string detalhe;
    };
    // Keyed by file name, so the order of the rows does not matter. Ambiguo and SemRecebimento
    // settle on no receipt, so their difference is the whole value of the CT-e: 813.00 and
    // 3500.00.
    const std::map<std::string, Esperado> esperados = {
        {"01-confere.xml", {SituacaoCte::Confere, {7004, 7005}, 0, ""}},
        {"02-diverge.xml", {SituacaoCte::Diverge, {7001}, 37.00, ""}},
        {"03-ambiguo.xml", {SituacaoCte::Ambiguo, {}, 813.00, "NF 112: mais de um recebimento"}},
        {"04-sem-recebimento.xml",
         {SituacaoCte::SemRecebimento, {}, 3500.00, "NF 999: nenhum recebimento da transportadora"}},
        {"05-ja-lancado.xml", {SituacaoCte::JaLancado, {}, 0, ""}},
        {"06-outro-cte.xml", {SituacaoCte::OutroCte, {7009}, 0, "Recebimento 7009: CT-e " + lancado.ChaveCalculada()}},
        {"07-fechado.xml", {SituacaoCte::FreteFechado, {7010}, 0, "Ordem de compra 1006"}},
        {"08-cancelado.xml", {SituacaoCte::Cancelado, {}, 0, ""}},
        {"09-cancelado-por-evento.xml", {SituacaoCte::Cancelado, {}, 0, ""}},
        {"10-nao-autorizado.xml", {SituacaoCte::NaoAutorizado, {}, 0, "O arquivo não traz a autorização do CT-e."}},
        {"11-negado.xml", {SituacaoCte::NaoAutorizado, {}, 0, "Situação 110: Autorizado o uso do CT-e"}},
        {"12-tomador.xml", {SituacaoCte::TomadorDiferente, {}, 0, "Tomador 23456789000101 Frigorífico Talix S.A."}},
        {"13-chave.xml", {SituacaoCte::ChaveInvalida, {}, 0, "O dígito verificador da chave não confere."}},
        {"14-duplicado.xml", {SituacaoCte::Duplicado, {}, 0, "A mesma chave está em outro arquivo da seleção."}},
        {"15-texto.xml", {SituacaoCte::ArquivoInvalido, {}, 0, "O arquivo não é um XML válido (erro na linha 1)."}},
        {"16-por-placa.xml", {SituacaoCte::Confere, {7001}, 0, ""}},
    };
    ASSERT_EQ(linhas.size(), esperados.size()) << "one row per CT-e file; the event is told on its CT-e";
    for (const auto& l : linhas) {
        const std::string nome = QFileInfo(l.Arquivo).fileName().toStdString();
        const auto it = esperados.find(nome);
        ASSERT_NE(it, esperados.end()) << nome;
        const Esperado& e = it->second;
        // Compared through their texts, so that a failure prints the state in words instead of an
        // enum value.
        EXPECT_STREQ(cte::TextoSituacao(l.Situacao), cte::TextoSituacao(e.situacao)) << nome << ": " << l.Detalhe;
        std::vector<int> recebimentos;
        for (const auto& r : l.Recebimentos) recebimentos.push_back(r.Recebimento);
        // Vector equality includes the order: 7004 has to come before 7005.
        EXPECT_EQ(recebimentos, e.recebimentos) << nome;
        if (!e.detalhe.empty()) {
            EXPECT_EQ(l.Detalhe, e.detalhe) << nome;
        }
        if (e.situacao == SituacaoCte::Confere || e.situacao == SituacaoCte::Diverge ||
            e.situacao == SituacaoCte::Ambiguo || e.situacao == SituacaoCte::SemRecebimento) {
            EXPECT_NEAR(l.Diferenca, e.diferenca, 1e-9) << nome;
        }
    }
}

// The company's tolerance decides between confere and diverge; the value is counted once for
// the receipts it covers.
TEST_F(ConferenciaCte, TheCompanysToleranceDecides) {
    // 4183.55 is five cents above the 4183.50 of the two receipts, more than the tolerance in
    // force before the update.
    Escreve("pantaneiro.xml", cte_teste::Xml(cte_teste::DaTransportadora(kPantaneiro, 8890, "4183.55", {4501, 4502})));
    EXPECT_EQ(cte::ConfereArquivos({pasta_.filePath("pantaneiro.xml")}, 1).at(0).Situacao, SituacaoCte::Diverge);
    // A tolerance equal to the difference is enough, so the limit is inclusive.
    db_.exec("update talix_pec.parametro_ordem_compra_gado set tolerancia_cte = 0.05 where codigo_empresa = 1");
    const auto l = cte::ConfereArquivos({pasta_.filePath("pantaneiro.xml")}, 1).at(0);
    EXPECT_EQ(l.Situacao, SituacaoCte::Confere);
    EXPECT_DOUBLE_EQ(l.FreteRecebimentos, 4183.50);
    // EXPECT_DOUBLE_EQ accepts four units in the last place, but 4183.55 - 4183.50 in plain
    // doubles is off by about 2e-13, far more than that near 0.05. The difference has to be
    // rounded to pass here.
    EXPECT_DOUBLE_EQ(l.Diferenca, 0.05);
}
