-- Writes, for the database it runs in, one statement per table of the Talix schemas and of the
-- Sqitch registry giving the table's name, its row count and an md5 of its rows in order:
-- psql -At -f table_checksums.sql > checks.sql, then psql -At -f checks.sql in the other database.
-- Tables named in the psql variable "skip" (a comma-separated list, may be empty) are left out.
select format('select %L, count(*), md5(coalesce(string_agg(row(%s)::text, chr(10) order by row(%s)::text), %L)) from %s t;',
              c.oid::regclass, cols, cols, '', c.oid::regclass)
  from pg_class c
  join pg_namespace n on n.oid = c.relnamespace
  cross join lateral (select string_agg(format('t.%I', a.attname), ', ' order by a.attnum) as cols
                        from pg_attribute a where a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped) a
 where c.relkind = 'r' and (n.nspname like 'talix%' or n.nspname = 'sqitch')
   and c.oid::regclass::text <> all (string_to_array(:'skip', ','))
 order by 1;
