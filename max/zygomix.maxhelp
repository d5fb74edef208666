{
	"patcher" : {
		"fileversion" : 1,
		"rect" : [ 50.0, 80.0, 880.0, 500.0 ],
		"bglocked" : 0,
		"openinpresentation" : 0,
		"default_fontsize" : 12.0,
		"default_fontface" : 0,
		"default_fontname" : "Arial",
		"gridonopen" : 0,
		"gridsize" : [ 15.0, 15.0 ],
		"gridsnaponopen" : 0,
		"toolbarvisible" : 1,
		"boxanimatetime" : 200,
		"imprint" : 0,
		"enablehscroll" : 1,
		"enablevscroll" : 1,
		"devicewidth" : 0.0,
		"boxes" : [ {
				"box" : {
					"maxclass" : "comment",
					"id" : "obj-1",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 20.0, 15.0, 300.0, 27.0 ],
					"text" : "zygomix",
					"fontname" : "Arial",
					"fontsize" : 18.0,
					"fontface" : 1
				}
			}, {
				"box" : {
					"maxclass" : "comment",
					"id" : "obj-2",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 20.0, 45.0, 700.0, 20.0 ],
					"text" : "Recombines two lists of integers into two children, the crossover step of a genetic algorithm.",
					"fontname" : "Arial",
					"fontsize" : 12.0
				}
			}, {
				"box" : {
					"maxclass" : "comment",
					"id" : "obj-3",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 20.0, 65.0, 700.0, 20.0 ],
					"text" : "Arguments: mode (0 to 16, default 1), then the chance in percent that a segment is exchanged (0 to 100, default 5).",
					"fontname" : "Arial",
					"fontsize" : 12.0
				}
			}, {
				"box" : {
					"maxclass" : "comment",
					"id" : "obj-4",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 20.0, 105.0, 330.0, 34.0 ],
					"text" : "Mode 1 to 16 is the segment length. Here segments of 2, each exchanged with a chance of 50%.",
					"fontname" : "Arial",
					"fontsize" : 12.0,
					"linecount" : 2
				}
			}, {
				"box" : {
					"maxclass" : "message",
					"id" : "obj-5",
					"numinlets" : 2,
					"numoutlets" : 1,
					"outlettype" : [ "" ],
					"patching_rect" : [ 20.0, 150.0, 110.0, 22.0 ],
					"text" : "1 2 3 4 5 6 7 8",
					"fontname" : "Arial",
					"fontsize" : 12.0
				}
			}, {
				"box" : {
					"maxclass" : "comment",
					"id" : "obj-6",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 20.0, 172.0, 130.0, 20.0 ],
					"text" : "parent A: recombines",
					"fontname" : "Arial",
					"fontsize" : 12.0
				}
			}, {
				"box" : {
					"maxclass" : "button",
					"id" : "obj-7",
					"numinlets" : 1,
					"numoutlets" : 1,
					"outlettype" : [ "bang" ],
					"patching_rect" : [ 160.0, 150.0, 20.0, 20.0 ]
				}
			}, {
				"box" : {
					"maxclass" : "comment",
					"id" : "obj-8",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 182.0, 150.0, 150.0, 20.0 ],
					"text" : "bang: again, new draws",
					"fontname" : "Arial",
					"fontsize" : 12.0
				}
			}, {
				"box" : {
					"maxclass" : "message",
					"id" : "obj-9",
					"numinlets" : 2,
					"numoutlets" : 1,
					"outlettype" : [ "" ],
					"patching_rect" : [ 160.0, 195.0, 160.0, 22.0 ],
					"text" : "10 20 30 40 50 60 70 80",
					"fontname" : "Arial",
					"fontsize" : 12.0
				}
			}, {
				"box" : {
					"maxclass" : "comment",
					"id" : "obj-10",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 160.0, 217.0, 160.0, 20.0 ],
					"text" : "parent B: only stored",
					"fontname" : "Arial",
					"fontsize" : 12.0
				}
			}, {
				"box" : {
					"maxclass" : "newobj",
					"id" : "obj-11",
					"numinlets" : 2,
					"numoutlets" : 2,
					"outlettype" : [ "", "" ],
					"patching_rect" : [ 20.0, 250.0, 300.0, 22.0 ],
					"text" : "zygomix 2 50",
					"fontname" : "Arial",
					"fontsize" : 12.0
				}
			}, {
				"box" : {
					"maxclass" : "message",
					"id" : "obj-12",
					"numinlets" : 2,
					"numoutlets" : 1,
					"outlettype" : [ "" ],
					"patching_rect" : [ 20.0, 290.0, 140.0, 22.0 ],
					"text" : "",
					"fontname" : "Arial",
					"fontsize" : 12.0
				}
			}, {
				"box" : {
					"maxclass" : "message",
					"id" : "obj-13",
					"numinlets" : 2,
					"numoutlets" : 1,
					"outlettype" : [ "" ],
					"patching_rect" : [ 170.0, 290.0, 150.0, 22.0 ],
					"text" : "",
					"fontname" : "Arial",
					"fontsize" : 12.0
				}
			}, {
				"box" : {
					"maxclass" : "comment",
					"id" : "obj-14",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 20.0, 312.0, 140.0, 20.0 ],
					"text" : "child A",
					"fontname" : "Arial",
					"fontsize" : 12.0
				}
			}, {
				"box" : {
					"maxclass" : "comment",
					"id" : "obj-15",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 170.0, 312.0, 150.0, 20.0 ],
					"text" : "child B, sent first",
					"fontname" : "Arial",
					"fontsize" : 12.0
				}
			}, {
				"box" : {
					"maxclass" : "comment",
					"id" : "obj-16",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 380.0, 105.0, 380.0, 34.0 ],
					"text" : "Mode 0: the segment length comes in at the third inlet, an int, or a list of candidates drawn from at every recombination.",
					"fontname" : "Arial",
					"fontsize" : 12.0,
					"linecount" : 2
				}
			}, {
				"box" : {
					"maxclass" : "message",
					"id" : "obj-17",
					"numinlets" : 2,
					"numoutlets" : 1,
					"outlettype" : [ "" ],
					"patching_rect" : [ 380.0, 150.0, 180.0, 22.0 ],
					"text" : "1 2 3 4 5 6 7 8 9 10 11 12",
					"fontname" : "Arial",
					"fontsize" : 12.0
				}
			}, {
				"box" : {
					"maxclass" : "message",
					"id" : "obj-18",
					"numinlets" : 2,
					"numoutlets" : 1,
					"outlettype" : [ "" ],
					"patching_rect" : [ 570.0, 150.0, 40.0, 22.0 ],
					"text" : "bang",
					"fontname" : "Arial",
					"fontsize" : 12.0
				}
			}, {
				"box" : {
					"maxclass" : "comment",
					"id" : "obj-19",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 380.0, 172.0, 180.0, 20.0 ],
					"text" : "parent A, longer: the rest stays",
					"fontname" : "Arial",
					"fontsize" : 12.0
				}
			}, {
				"box" : {
					"maxclass" : "message",
					"id" : "obj-20",
					"numinlets" : 2,
					"numoutlets" : 1,
					"outlettype" : [ "" ],
					"patching_rect" : [ 480.0, 195.0, 150.0, 22.0 ],
					"text" : "-1 -2 -3 -4 -5 -6 -7 -8",
					"fontname" : "Arial",
					"fontsize" : 12.0
				}
			}, {
				"box" : {
					"maxclass" : "comment",
					"id" : "obj-21",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 480.0, 217.0, 150.0, 20.0 ],
					"text" : "parent B",
					"fontname" : "Arial",
					"fontsize" : 12.0
				}
			}, {
				"box" : {
					"maxclass" : "message",
					"id" : "obj-22",
					"numinlets" : 2,
					"numoutlets" : 1,
					"outlettype" : [ "" ],
					"patching_rect" : [ 650.0, 170.0, 30.0, 22.0 ],
					"text" : "3",
					"fontname" : "Arial",
					"fontsize" : 12.0
				}
			}, {
				"box" : {
					"maxclass" : "message",
					"id" : "obj-23",
					"numinlets" : 2,
					"numoutlets" : 1,
					"outlettype" : [ "" ],
					"patching_rect" : [ 690.0, 170.0, 50.0, 22.0 ],
					"text" : "1 2 4",
					"fontname" : "Arial",
					"fontsize" : 12.0
				}
			}, {
				"box" : {
					"maxclass" : "number",
					"id" : "obj-24",
					"numinlets" : 1,
					"numoutlets" : 2,
					"outlettype" : [ "int", "bang" ],
					"patching_rect" : [ 650.0, 200.0, 50.0, 22.0 ],
					"fontname" : "Arial",
					"fontsize" : 12.0
				}
			}, {
				"box" : {
					"maxclass" : "comment",
					"id" : "obj-25",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 705.0, 200.0, 90.0, 34.0 ],
					"text" : "segment length",
					"fontname" : "Arial",
					"fontsize" : 12.0,
					"linecount" : 2
				}
			}, {
				"box" : {
					"maxclass" : "newobj",
					"id" : "obj-26",
					"numinlets" : 3,
					"numoutlets" : 2,
					"outlettype" : [ "", "" ],
					"patching_rect" : [ 380.0, 250.0, 380.0, 22.0 ],
					"text" : "zygomix 0 30",
					"fontname" : "Arial",
					"fontsize" : 12.0
				}
			}, {
				"box" : {
					"maxclass" : "message",
					"id" : "obj-27",
					"numinlets" : 2,
					"numoutlets" : 1,
					"outlettype" : [ "" ],
					"patching_rect" : [ 380.0, 290.0, 230.0, 22.0 ],
					"text" : "",
					"fontname" : "Arial",
					"fontsize" : 12.0
				}
			}, {
				"box" : {
					"maxclass" : "message",
					"id" : "obj-28",
					"numinlets" : 2,
					"numoutlets" : 1,
					"outlettype" : [ "" ],
					"patching_rect" : [ 620.0, 290.0, 180.0, 22.0 ],
					"text" : "",
					"fontname" : "Arial",
					"fontsize" : 12.0
				}
			}, {
				"box" : {
					"maxclass" : "comment",
					"id" : "obj-29",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 380.0, 312.0, 230.0, 20.0 ],
					"text" : "child A",
					"fontname" : "Arial",
					"fontsize" : 12.0
				}
			}, {
				"box" : {
					"maxclass" : "comment",
					"id" : "obj-30",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 620.0, 312.0, 180.0, 20.0 ],
					"text" : "child B",
					"fontname" : "Arial",
					"fontsize" : 12.0
				}
			}, {
				"box" : {
					"maxclass" : "comment",
					"id" : "obj-31",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 20.0, 350.0, 780.0, 48.0 ],
					"text" : "A list at the left inlet passes through unchanged until a parent B has arrived. Lists hold up to 32 integers. All zygomix objects share one random stream, which starts from the same state whenever the module is loaded, so a patch replays the same way after a restart.",
					"fontname" : "Arial",
					"fontsize" : 12.0,
					"linecount" : 3
				}
			}, {
				"box" : {
					"maxclass" : "comment",
					"id" : "obj-32",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 20.0, 410.0, 780.0, 20.0 ],
					"text" : "zygomix 1.0. Copyright 2026 the zygomix developers. Released under the BSD 3-Clause license (see LICENSE).",
					"fontname" : "Arial",
					"fontsize" : 12.0
				}
			} ],
		"lines" : [ {
				"patchline" : {
					"source" : [ "obj-5", 0 ],
					"destination" : [ "obj-11", 0 ],
					"hidden" : 0,
					"midpoints" : [  ]
				}
			}, {
				"patchline" : {
					"source" : [ "obj-7", 0 ],
					"destination" : [ "obj-11", 0 ],
					"hidden" : 0,
					"midpoints" : [  ]
				}
			}, {
				"patchline" : {
					"source" : [ "obj-9", 0 ],
					"destination" : [ "obj-11", 1 ],
					"hidden" : 0,
					"midpoints" : [  ]
				}
			}, {
				"patchline" : {
					"source" : [ "obj-11", 0 ],
					"destination" : [ "obj-12", 1 ],
					"hidden" : 0,
					"midpoints" : [  ]
				}
			}, {
				"patchline" : {
					"source" : [ "obj-11", 1 ],
					"destination" : [ "obj-13", 1 ],
					"hidden" : 0,
					"midpoints" : [  ]
				}
			}, {
				"patchline" : {
					"source" : [ "obj-17", 0 ],
					"destination" : [ "obj-26", 0 ],
					"hidden" : 0,
					"midpoints" : [  ]
				}
			}, {
				"patchline" : {
					"source" : [ "obj-18", 0 ],
					"destination" : [ "obj-26", 0 ],
					"hidden" : 0,
					"midpoints" : [  ]
				}
			}, {
				"patchline" : {
					"source" : [ "obj-20", 0 ],
					"destination" : [ "obj-26", 1 ],
					"hidden" : 0,
					"midpoints" : [  ]
				}
			}, {
				"patchline" : {
					"source" : [ "obj-22", 0 ],
					"destination" : [ "obj-26", 2 ],
					"hidden" : 0,
					"midpoints" : [  ]
				}
			}, {
				"patchline" : {
					"source" : [ "obj-23", 0 ],
					"destination" : [ "obj-26", 2 ],
					"hidden" : 0,
					"midpoints" : [  ]
				}
			}, {
				"patchline" : {
					"source" : [ "obj-24", 0 ],
					"destination" : [ "obj-26", 2 ],
					"hidden" : 0,
					"midpoints" : [  ]
				}
			}, {
				"patchline" : {
					"source" : [ "obj-26", 0 ],
					"destination" : [ "obj-27", 1 ],
					"hidden" : 0,
					"midpoints" : [  ]
				}
			}, {
				"patchline" : {
					"source" : [ "obj-26", 1 ],
					"destination" : [ "obj-28", 1 ],
					"hidden" : 0,
					"midpoints" : [  ]
				}
			} ]
	}
}
