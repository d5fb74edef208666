{
	"patcher" : {
		"fileversion" : 1,
		"appversion" : { "major" : 8, "minor" : 6, "revision" : 0, "architecture" : "x64", "modernui" : 1 },
		"boxes" : [ {
				"box" : { "maxclass" : "message", "id" : "obj-1", "text" : "1 2", "numinlets" : 2, "numoutlets" : 1, "patching_rect" : [ 20.0, 20.0, 40.0, 22.0 ] }
			}, {
				"box" : { "maxclass" : "comment", "id" : "obj-2", "text" : "in the way", "numinlets" : 1, "numoutlets" : 0, "patching_rect" : [ 10.0, 60.0, 100.0, 20.0 ] }
			}, {
				"box" : { "maxclass" : "message", "id" : "obj-3", "text" : "3 4", "numinlets" : 2, "numoutlets" : 1, "patching_rect" : [ 300.0, 20.0, 40.0, 22.0 ] }
			}, {
				"box" : { "maxclass" : "message", "id" : "obj-4", "text" : "5", "numinlets" : 2, "numoutlets" : 1, "patching_rect" : [ 290.0, 70.0, 50.0, 22.0 ] }
			}, {
				"box" : { "maxclass" : "newobj", "id" : "obj-5", "text" : "zygomix 2 50", "numinlets" : 2, "numoutlets" : 2, "patching_rect" : [ 20.0, 120.0, 300.0, 22.0 ] }
			} ],
		"lines" : [ {
				"patchline" : { "source" : [ "obj-1", 0 ], "destination" : [ "obj-5", 0 ] }
			}, {
				"patchline" : { "source" : [ "obj-3", 0 ], "destination" : [ "obj-5", 1 ] }
			} ]
	}
}
