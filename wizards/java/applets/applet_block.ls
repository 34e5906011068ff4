Pexscript v1.0
page
label(120,10,376,"The tags for a Java applet of your own.")
label(120,56,376,"Class file of the applet:")
label(8,120,488,"Folder of the class file, seen from your page (codebase):")
label(8,186,120,"Width:")
label(220,186,120,"Height:")
label(8,224,488,"Text for browsers that cannot run Java:")
label(8,284,488,"Parameters to hand to the applet (you name them on the next page):")
label(8,340,488,"Press Next >> to name the parameters you ticked.")
tbox("appletclass","MyApplet.class",120,76,340,19)
tbox("codebase",".",8,140,488,19)
tbox("appletwidth","300",130,182,60,19)
tbox("appletheight","200",340,182,60,19)
tbox("nojava","Your browser cannot run Java applets.",8,244,488,19)
selecter(470,76,"appletclass","Java classes","class")
check("useparam1",8,306,240,"A first parameter","<param name="param1name%" value="param1value%">","")
check("useparam2",250,306,246,"A second parameter","<param name="param2name%" value="param2value%">","")
image(8,8,96,96,"applet.png")
page
label(8,10,488,"Name the parameters you ticked on the first page.")
label(8,44,200,"Name")
label(216,44,280,"Value")
tbox("param1name","",8,64,200,19)
tbox("param1value","",216,64,280,19)
tbox("param2name","",8,94,200,19)
tbox("param2value","",216,94,280,19)
html
<applet code="appletclass%" codebase="codebase%" width="appletwidth%" height="appletheight%">useparam1%useparam2%nojava%</applet>
