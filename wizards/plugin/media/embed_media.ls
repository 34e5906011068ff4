Pexscript v1.0
page
label(120,10,376,"Plays a sound or video file through the browser's plug-in.")
label(120,56,376,"Media file (keep it in the folder of your page):")
label(8,126,120,"Width:")
label(220,126,120,"Height:")
label(8,234,488,"Text for browsers without the plug-in:")
tbox("mediafile","music.mid",120,76,340,19)
tbox("mediawidth","300",130,122,60,19)
tbox("mediaheight","45",340,122,60,19)
tbox("noplugin","Your browser cannot play this file.",8,254,488,19)
selecter(470,76,"mediafile","MIDI music","mid","Wave sounds","wav","MP3 sounds","mp3","MPEG-4 video","mp4")
check("autoplay",8,164,488,"Start playing when the page opens","true","false")
check("repeat",8,192,488,"Play it again and again","true","false")
image(8,8,96,96,"media.png")
html
<embed src="mediafile%" width="mediawidth%" height="mediaheight%" autostart="autoplay%" loop="repeat%">
<noembed>noplugin%</noembed>
