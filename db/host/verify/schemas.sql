-- Verify talix_host:schemas

begin;

select 'talix'::regnamespace, 'talix_pec'::regnamespace, 'talix_ven'::regnamespace, 'talix_fis'::regnamespace,
       'talix_fin'::regnamespace, 'talix_fro'::regnamespace, 'talix_rh'::regnamespace;

rollback;
