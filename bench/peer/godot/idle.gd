# An idle scripted object: its per-frame callback does next to nothing.
extends Spatial

var ticks = 0


func _process(_delta):
	ticks += 1
