-- Verify talix_fechamento_frete:error_messages

begin;

select 1 / count(*) from talix.mensagem_restricao where nome_restricao = 'uk_funcionario_username';

rollback;
