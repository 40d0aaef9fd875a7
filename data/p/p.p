
[main]
Count=2


[0]
Image=chart.png
ImageTrans=0
TW=120
TH=120
Achievement=Puzzle Master


[1]
Image=glass.png
ImageTrans=0
TW=120
TH=120

