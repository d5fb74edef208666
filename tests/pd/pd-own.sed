# Lines Pd prints of its own that no test reads, dropped where Pd's output
# is read (play-pd, check-finderror, check-depth): Pd 0.51 follows each error
# with this one on stderr, later Pds only with -verbose.
/^verbose(4): \.\.\. you might be able to track this down from the Find menu\.$/d
