# A Pd GUI plugin for the help-patch screenshot (tests/pd/help-screenshot puts
# this folder on Pd's path). It does nothing unless ZYGOMIX_CAPTURE names an
# output folder. Then, once the patch ZYGOMIX_CAPTURE_PATCH is drawn, it
# writes every canvas item of its window to OUT/items.txt and a screenshot to
# OUT/NAME.png, opens each subpatch named in ZYGOMIX_CAPTURE_SUBPATCHES and
# does the same for it (OUT/NAME-SUB.png), then quits Pd.

namespace eval ::zygomix_capture {
    variable out ""
    variable patch ""
    variable todo {}
    variable tries 0
}

proc ::zygomix_capture::window {title} {
    foreach w [winfo children .] {
        if {[winfo class $w] eq "PatchWindow" && [string first $title [wm title $w]] == 0
            && [winfo ismapped $w]} {
            return $w
        }
    }
    return ""
}

proc ::zygomix_capture::dump {w name} {
    variable out
    set f [open [file join $out items.txt] a]
    fconfigure $f -encoding utf-8
    puts -nonewline $f "\n\x1ewindow $name [wm geometry $w]"
    set c $w.c
    foreach i [$c find all] {
        set t [$c type $i]
        set text ""
        if {$t eq "text"} {set text [$c itemcget $i -text]}
        puts -nonewline $f "\n\x1e$t\x1f[$c gettags $i]\x1f[$c coords $i]\x1f$text"
    }
    close $f
}

# Waits for the window of the next entry of todo, lets it settle, dumps and
# shoots it, and goes on; quits Pd when all are done or after 20 s.
proc ::zygomix_capture::step {} {
    variable todo
    variable tries
    if {[llength $todo] == 0} {
        pdsend "pd quit"
        return
    }
    lassign [lindex $todo 0] title name file
    set w [window $title]
    if {$w eq "" && [incr tries] < 100} {
        after 200 ::zygomix_capture::step
        return
    }
    if {$w eq ""} {
        puts stderr "capture: no window $title"
        pdsend "pd quit"
        return
    }
    set tries 0
    update idletasks
    after 1000 [list ::zygomix_capture::shoot $w $name $file -1]
}

# Shoots once the window's items have stopped coming from Pd.
proc ::zygomix_capture::shoot {w name file count} {
    variable out
    variable todo
    raise $w
    update
    set now [llength [$w.c find all]]
    if {$now != $count} {
        after 300 [list ::zygomix_capture::shoot $w $name $file $now]
        return
    }
    dump $w $name
    if {[catch {exec import -window [wm frame $w] [file join $out $file]} err]} {
        puts stderr "capture: import: $err"
    }
    set todo [lrange $todo 1 end]
    if {[llength $todo] > 0} {
        pdsend "pd-[lindex $todo 0 1] vis 1"
    }
    after 200 ::zygomix_capture::step
}

if {[info exists ::env(ZYGOMIX_CAPTURE)]} {
    set ::zygomix_capture::out $::env(ZYGOMIX_CAPTURE)
    set ::zygomix_capture::patch $::env(ZYGOMIX_CAPTURE_PATCH)
    set base [file rootname $::zygomix_capture::patch]
    set ::zygomix_capture::todo [list [list $::zygomix_capture::patch main $base.png]]
    foreach sub [split [expr {[info exists ::env(ZYGOMIX_CAPTURE_SUBPATCHES)]
                              ? $::env(ZYGOMIX_CAPTURE_SUBPATCHES) : ""}]] {
        if {$sub ne ""} {
            lappend ::zygomix_capture::todo [list $sub $sub $base-$sub.png]
        }
    }
    file delete [file join $::zygomix_capture::out items.txt]
    after 500 {
        catch {wm withdraw .pdwindow}
        ::zygomix_capture::step
    }
}
