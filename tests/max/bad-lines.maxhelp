{
	"patcher" : {
		"fileversion" : 1,
		"boxes" : [ {
				"box" : { "maxclass" : "message", "id" : "obj-1", "text" : "4", "numinlets" : 2, "numoutlets" : 1 }
			}, {
				"box" : { "maxclass" : "newobj", "id" : "obj-2", "text" : "zygomix 3 50", "numinlets" : 2, "numoutlets" : 2 }
			} ],
		"lines" : [ {
				"patchline" : { "source" : [ "obj-1", 0 ], "destination" : [ "obj-2", 2 ] }
			}, {
				"patchline" : { "source" : [ "obj-9", 0 ], "destination" : [ "obj-2", 0 ] }
			} ]
	}
}
