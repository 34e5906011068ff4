Pexscript v1.0
page
label(120,10,376,"The tags for a Java applet of your own.")
label(120,56,376,"Class file of the applet:")
label(8,120,488,"Folder of the class file, seen from your page (codebase):")
label(8,186,120,"Width:")
label(220,186,120,"Height:")
label(8,224,488,"Text for browsers that cannot run Java:")
label(8,340,488,"Press Next >> to hand parameters to the applet.")
tbox("appletclass","MyApplet.class",120,76,340,19)
tbox("codebase",".",8,140,488,19)
tbox("appletwidth","300",130,182,60,19)
tbox("appletheight","200",340,182,60,19)
tbox("nojava","Your browser cannot run Java applets.",8,244,488,19)
selecter(470,76,"appletclass","Java classes","class")
image(8,8,96,96,"applet.png")
page
label(8,10,488,"Parameters for the applet. Leave a name empty when you need fewer.")
label(8,44,200,"Name")
label(216,44,280,"Value")
tbox("param1name","",8,64,200,19)
tbox("param1value","",216,64,280,19)
tbox("param2name","",8,94,200,19)
tbox("param2value","",216,94,280,19)
html
<applet code="appletclass%" codebase="codebase%" width="appletwidth%" height="appletheight%">
<param name="param1name%" value="param1value%">
<param name="param2name%" value="param2value%">nojava%</applet>
