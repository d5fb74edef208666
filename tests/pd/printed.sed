# What Pd prints, in the runner's terms (play-pd, libpd/check-instances):
# console lines come through Pd's error console, Pd says "no method" where
# the runner says "doesn't understand", and [exact-print] shows an empty list
# as a bang and a list of one as a symbol.
s/^error: zygomix: no method for '\(.*\)'$/console: zygomix: doesn't understand "\1"/
s/^error: /console: /
s/^\([^ ]* out [01]:\) bang$/\1/
s/^\([^ ]* out [01]:\) \(symbol\|list\) /\1 /
